// Creatures on the first level: they appear out of the camera's sight and
// come at the player.
#include <gtest/gtest.h>

#include "engine/core/Camera.h"
#include "engine/core/Scene.h"
#include "game/creatures/AIChar.h"
#include "game/creatures/WorldMonsterGenerator.h"
#include "tests/support/TestWorld.h"

using namespace engine;

TEST(CreaturesHunt, CreaturesAppearBehindTheCameraAndCloseIn) {
    testing_support::TestWorld w;
    w->LoadScene(1);
    SceneObject& player = *w->scene().FindWithTag("Player");
    // A camera at head height behind the player, as the following camera keeps it.
    Camera* camera = w->scene().MainCamera();
    ASSERT_NE(camera, nullptr);
    camera->transform().SetPosition(player.transform().position() + Vec3(0, 1.2f, -3.5f));
    camera->transform().SetRotation(math::Euler(10, 0, 0));
    auto* generator = w->scene().Find("/Creatures")->GetComponent<game::WorldMonsterGenerator>();
    ASSERT_NE(generator, nullptr);
    for (int i = 0; i < 20 * 50 && generator->aciveMonsters.empty(); ++i) w.Frames(1);
    ASSERT_FALSE(generator->aciveMonsters.empty()) << "nobody came in 20 s";
    const Vec3 p = player.transform().position();
    float before = 1e9f;
    for (const auto& creature : generator->aciveMonsters) {
        ASSERT_TRUE(creature);
        EXPECT_LT(camera->transform().InverseTransformPoint(creature->position()).z, 0.0f)
            << "it came from behind the camera";
        before = std::min(before, glm::length(creature->position() - p));
    }
    w->StepSeconds(6);
    float after = 1e9f;
    for (const auto& c : generator->aciveMonsters)
        if (c) after = std::min(after, glm::length(c->position() - p));
    EXPECT_LT(after, before - 3.0f) << "from " << before << " m to " << after << " m";
}
