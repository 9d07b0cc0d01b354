// The README's "Adding a component" example, compiled from the README as
// printed (the build writes its files out), does what the README says.
#include <gtest/gtest.h>

#include "engine/graphics/MeshRenderer.h"
#include "game/world/Blinker.h"
#include "tests/support/TestWorld.h"

TEST(ReadmeExample, TheBlinkerFromSceneDataBlinksAtItsPeriod) {
    testing_support::TestWorld w;
    w.Objects(R"([{"name": "Lamp", "components": [{"type": "MeshFilter", "mesh": "box"},
                                                 {"type": "MeshRenderer"},
                                                 {"type": "Blinker", "period": 0.5}]}])");
    auto* lamp = w.Find("/Lamp");
    EXPECT_FLOAT_EQ(lamp->GetComponent<game::Blinker>()->period, 0.5f);
    auto* renderer = lamp->GetComponent<engine::MeshRenderer>();
    w->StepSeconds(0.4f);
    EXPECT_TRUE(renderer->enabled());
    w->StepSeconds(0.2f);
    EXPECT_FALSE(renderer->enabled());
    w->StepSeconds(0.5f);
    EXPECT_TRUE(renderer->enabled());
}
