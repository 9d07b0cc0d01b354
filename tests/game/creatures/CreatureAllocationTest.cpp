// A creature's steady frames allocate nothing: brain, path, locomotion with
// its ground probe and headroom sweep, animator, limbs, and the blows once
// it has reached the player. Counts every allocation of this test program.
#include <gtest/gtest.h>

#include "engine/physics/CapsuleCollider.h"
#include "game/player/HumSimpleLife.h"
#include "tests/game/creatures/CreatureFixture.h"
#include "tests/support/CountingAllocator.h"

using namespace engine;
using creature_test::CreatureWorld;
using testing_support::g_allocations;

TEST(CreatureAllocation, HuntingAndStrikingThePlayerAllocatesNothingOnceUnderWay) {
    // A player that outlives every blow, so the fight goes on.
    CreatureWorld w(R"({"objects": [
      {"name": "Floor", "position": [0, -0.5, 0], "components": [
        {"type": "BoxCollider", "size": [60, 1, 60]}, {"type": "NavMeshWalkable"}]},
      {"name": "Player", "tag": "Player", "position": [0, 0, 8], "components": [
        {"type": "RigidBody", "isKinematic": true},
        {"type": "CapsuleCollider", "center": [0, 0.9, 0], "radius": 0.3, "height": 1.8},
        {"type": "HumSimpleLife", "lifes": 1000000}]}]})");
    SceneObject& zombie = w.Spawn({0, 0, 0});
    auto& life = *w.player().GetComponent<game::HumSimpleLife>();
    const float full = life.lifes;
    w.Frames(500);
    ASSERT_LT(life.lifes, full) << "the creature reached the player and struck";
    const float capsuleHeight = zombie.GetComponent<CapsuleCollider>()->height();
    const long before = g_allocations.load();
    w.Frames(200);
    EXPECT_EQ(g_allocations.load() - before, 0);
    EXPECT_LT(life.lifes, full);
    EXPECT_EQ(zombie.GetComponent<CapsuleCollider>()->height(), capsuleHeight);
}
