/*
 * Checks how AIChar picks a target, steers towards it and strikes, using creatures copied from the
 * real template on a flat floor. A test spawns a creature, runs one frame so that its components
 * start, and then sets the brain's fields or calls RecalcMoveDirection itself to reach a single
 * decision without waiting for the timers. Results are read from the brain, from the animator, or
 * from moveCur of the locomotion component, which the brain feeds.
 */
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "game/creatures/AIChar.h"
#include "tests/game/creatures/CreatureFixture.h"

using namespace engine;
using creature_test::CreatureWorld;
using creature_test::FloorAndPlayer;
using creature_test::Part;
using game::AIChar;

TEST(Brain, SwingsWhenThePlayerIsWithinReachAtItsTick) {
    const struct {
        float distance;
        // The player stands at z 8, so these distances put the creature at z 7.2 and 7.05 and
        // bracket its reach.
        bool swing;
    } cases[] = {{0.8f, true}, {0.95f, false}};
    for (const auto& c : cases) {
        CreatureWorld w;
        SceneObject& zombie = w.Spawn(Vec3(0, 0, 8 - c.distance));
        w.Frames(1);
        auto& brain = Part<AIChar>(zombie);
        brain.t1 = brain.interval;  // the next frame ticks
        // The first frame may have shifted the creature, so the exact distance is restored before
        // the tick that judges it.
        zombie.transform().SetPosition(Vec3(0, 0, 8 - c.distance));
        w.Frames(1);
        EXPECT_EQ(Part<Animator>(zombie).GetBool("KickHand"), c.swing) << c.distance;
        // The target is taken in both cases; being out of reach prevents the swing, not the choice
        // of target.
        EXPECT_EQ(brain.target_for_attake.get(), &w.player().transform());
    }
}

TEST(Brain, PathStepSkipsAFirstCornerItStandsOn) {
    CreatureWorld w;
    SceneObject& zombie = w.Spawn(Vec3(0, 0, -8));
    w.Frames(1);
    auto& brain = Part<AIChar>(zombie);
    // After one frame the brain hasn't looked for the player yet, so the target is given by hand.
    brain.target_for_attake = &w.player().transform();
    brain.RecalcMoveDirection();
    // A clear floor: the path is start and end; the start is under the creature.
    EXPECT_LT(glm::length(brain._navTargetPos - Vec3(0, 0, 8)), 0.3f);
}

TEST(Brain, WithoutAPathItHeadsStraightForThePlayer) {
    // No walkable geometry, so no navigation mesh.
    CreatureWorld w(R"({"objects": [
      {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [60, 1, 60]}]},
      {"name": "Player", "tag": "Player", "position": [5, 0, 3], "components": [{"type": "RigidBody", "isKinematic": true}]}]})");
    SceneObject& zombie = w.Spawn(Vec3(0, 0, 0));
    w.Frames(1);
    auto& brain = Part<AIChar>(zombie);
    brain.target_for_attake = &w.player().transform();
    brain.RecalcMoveDirection();
    // The position is compared exactly, because without a path the target's own position is taken
    // over as it is.
    EXPECT_EQ(brain._navTargetPos, Vec3(5, 0, 3));
}

TEST(Brain, ANearlyReachedTargetKeepsTheCreatureWalkingAhead) {
    CreatureWorld w;
    // A yaw of 90 turns the creature to face +x, while the target below lies towards +z. Walking
    // ahead and walking to the target are thus different directions.
    SceneObject& zombie = w.Spawn(Vec3(0, 0, 0), "templates/creatures/Zombie.json", 90);
    w.Frames(1);
    auto& brain = Part<AIChar>(zombie);
    auto& legs = Part<game::ThirdPersonCharacterForKovra>(zombie);
    // A scheduled recalculation would overwrite the target position set on the next line.
    brain.CancelCalls(&AIChar::RecalcMoveDirection);
    // The 3 m of height must not count: flat, the squared distance is 0.6 * 0.6 = 0.36, but with
    // height it would be 9.36.
    brain._navTargetPos = zombie.transform().position() + Vec3(0, 3, 0.6f);  // 0.36 m² flat
    legs.moveCur = Vec3(0);
    w.Frames(1);
    // For unit vectors, 0.99 allows about 8 degrees between the movement and the facing.
    EXPECT_GT(glm::dot(math::Normalized(legs.moveCur), zombie.transform().forward()), 0.99f);
}

TEST(Brain, AFreshCreatureStandsUntilItHasFoundThePlayerAndAPath) {
    CreatureWorld w;
    SceneObject& zombie = w.Spawn(Vec3(0, 0, -4));
    w.Frames(1);
    auto& brain = Part<AIChar>(zombie);
    auto& legs = Part<game::ThirdPersonCharacterForKovra>(zombie);
    EXPECT_EQ(brain.speed, 1.0f);
    EXPECT_FALSE(brain.target_for_attake);
    EXPECT_EQ(legs.moveCur, Vec3(0));
    // Negative means that no movement has been seen; it also ends the loop below once a time is
    // stored.
    float firstMove = -1;
    for (int i = 0; i < 100 && firstMove < 0; ++i) {
        w.Frames(1);
        // One frame ran before the loop, so i = 0 is the second frame and stands for 0.04 s.
        if (glm::length(legs.moveCur) > 0) firstMove = static_cast<float>(i + 2) * 0.02f;
    }
    EXPECT_GT(firstMove, 0.0f) << "it never set off";
    EXPECT_LE(firstMove, 1.5f + 0.05f);
    const Vec3 start = zombie.transform().position();
    // 200 frames are 4 s, in which the creature has to come at least 2 m closer.
    w.Frames(200);
    EXPECT_LT(glm::length(zombie.transform().position() - w.player().transform().position()),
              glm::length(start - w.player().transform().position()) - 2.0f)
        << "it closes in on the player";
}

TEST(Brain, ATargetWithoutABodyIsDropped) {
    CreatureWorld w;
    SceneObject& zombie = w.Spawn(Vec3(0, 0, 0));
    // A bare object has no RigidBody, and a single frame must be enough for the brain to let go of
    // it.
    SceneObject& post = w->CreateObject("Post");
    w.Frames(1);
    auto& brain = Part<AIChar>(zombie);
    brain.target_for_attake = &post.transform();
    w.Frames(1);
    EXPECT_FALSE(brain.target_for_attake);
}
