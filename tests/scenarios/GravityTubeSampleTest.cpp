// The gravity zone sample: the player walks by the virtual stick along a
// tube whose zone pulls away from its axis, and out at the far end.
#include <gtest/gtest.h>

#include "game/player/GravityAnomalia.h"
#include "game/player/HumPhysic.h"
#include "engine/core/SceneObject.h"
#include "tests/support/TestWorld.h"

using namespace engine;

// Loads the scene, lets it run five frames, then holds the stick at half and samples height and
// gravity after each frame until x reaches 6. The verdicts come after the loop, when the player
// must be outside again.
TEST(GravityTubeSample, ThePlayerWalksThroughTheTubeUnderTheZonesGravity) {
    testing_support::TestWorld w;
    w->LoadSceneFile("scenes/samples/GravityTube.json");
    SceneObject* player = w->scene().FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    w.Frames(5);
    auto* physic = player->GetComponent<game::HumPhysic>();
    ASSERT_NE(physic, nullptr);
    ASSERT_TRUE(w.Find("/GravityZone")->GetComponent<game::GravityAnomalia>()->hp) << "the zone found the player";

    w.input().script().SetAxis("Vertical", 0.5f);
    bool zoneGravity = false;
    // The start values are inverted: if no sample falls in the middle stretch, lowest stays 1 and
    // highest -1, and both floor checks fail.
    float lowest = 1, highest = -1;
    // The frame limit makes a stuck player fail the check on x instead of looping forever.
    for (int frame = 0; frame < 600 && player->transform().position().x < 6; ++frame) {
        w.Frames(1);
        Vec3 p = player->transform().position();
        if (std::abs(p.x) < 2.5f) {
            zoneGravity = zoneGravity || std::abs(physic->GravityMagnit() - 9) < 1e-4f;
            lowest = std::min(lowest, p.y);
            highest = std::max(highest, p.y);
        }
    }
    EXPECT_GT(player->transform().position().x, 6) << "out at the far end";
    EXPECT_TRUE(zoneGravity);
    EXPECT_NEAR(lowest, 0, 0.05f) << "on the tube's floor all the way";
    EXPECT_NEAR(highest, 0, 0.05f);
    EXPECT_NEAR(physic->GravityMagnit(), 9.81f, 1e-3f) << "the world's gravity again outside";
}
