// Creatures on the first level: they appear out of the camera's sight and
// come at the player.
#include <gtest/gtest.h>

#include "engine/core/Camera.h"
#include "engine/core/Scene.h"
#include "engine/physics/RigidBody.h"
#include "game/creatures/AIChar.h"
#include "game/creatures/IDamageble.h"
#include "game/creatures/RagdollHelper.h"
#include "game/creatures/WorldMonsterGenerator.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

/// The first level with a camera at head height behind the player, as the
/// following camera keeps it, run until the first creatures came (at most
/// 20 s).
game::WorldMonsterGenerator& HuntStarted(testing_support::TestWorld& w) {
    w->LoadScene(1);
    SceneObject& player = *w->scene().FindWithTag("Player");
    Camera& camera = *w->scene().MainCamera();
    camera.transform().SetPosition(player.transform().position() + Vec3(0, 1.2f, -3.5f));
    camera.transform().SetRotation(math::Euler(10, 0, 0));
    auto& generator = *w->scene().Find("/Creatures")->GetComponent<game::WorldMonsterGenerator>();
    for (int i = 0; i < 20 * 50 && generator.aciveMonsters.empty(); ++i) w.Frames(1);
    return generator;
}

}  // namespace

// Pistol shots at the head (its damage and push) of a creature that has
// walked a moment.
TEST(CreaturesHunt, ACreatureShotDownLiesOnTheGround) {
    testing_support::TestWorld w;
    auto& generator = HuntStarted(w);
    ASSERT_FALSE(generator.aciveMonsters.empty()) << "nobody came in 20 s";
    Transform* creature = generator.aciveMonsters.front().get();
    auto& helper = *creature->sceneObject().GetComponent<game::RagdollHelper>();
    auto& head = *creature->FindDeep("head")->sceneObject().GetComponent<game::IDamageble>();
    w.Frames(10);
    for (int shot = 0; shot < 10 && !helper.ragdolled(); ++shot) {
        head.SetDamage(5, -creature->forward() * 50.0f);
        w.Frames(15);
    }
    ASSERT_TRUE(helper.ragdolled());
    w->StepSeconds(2);
    // The level's ground is the top of a box at height 0.
    for (RigidBody* limb : creature->sceneObject().GetComponentsInChildren<RigidBody>()) {
        if (&limb->transform() == creature) continue;
        const Vec3 at = limb->transform().position();
        EXPECT_GT(at.y, 0.0f) << limb->sceneObject().name() << " sank into the ground";
        EXPECT_LT(at.y, 0.8f) << limb->sceneObject().name() << " is not lying";
    }
}

TEST(CreaturesHunt, CreaturesAppearBehindTheCameraAndCloseIn) {
    testing_support::TestWorld w;
    auto& generator = HuntStarted(w);
    ASSERT_FALSE(generator.aciveMonsters.empty()) << "nobody came in 20 s";
    SceneObject& player = *w->scene().FindWithTag("Player");
    Camera* camera = w->scene().MainCamera();
    const Vec3 p = player.transform().position();
    float before = 1e9f;
    for (const auto& creature : generator.aciveMonsters) {
        ASSERT_TRUE(creature);
        EXPECT_LT(camera->transform().InverseTransformPoint(creature->position()).z, 0.0f)
            << "it came from behind the camera";
        before = std::min(before, glm::length(creature->position() - p));
    }
    w->StepSeconds(6);
    float after = 1e9f;
    for (const auto& c : generator.aciveMonsters)
        if (c) after = std::min(after, glm::length(c->position() - p));
    EXPECT_LT(after, before - 3.0f) << "from " << before << " m to " << after << " m";
}
