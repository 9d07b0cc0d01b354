/*
 * Applies hits to single limbs of a spawned creature and checks what follows over simulated
 * frames: a timed knock-down, a death, or a long fall for one that cannot die. A hit enters
 * through the limb's BodyPartDamage and shows up in the CharLife, the RagdollHelper and the
 * walking component on the creature's root. Each test runs two frames after spawning before it
 * fetches those parts, and one more after a hit before it reads the outcome.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "game/creatures/BodyPartDamage.h"
#include "tests/game/creatures/CreatureFixture.h"

using namespace engine;
using creature_test::CreatureWorld;
using creature_test::Part;
using game::CharLife;

namespace {

// Neither lookup is checked before it is dereferenced, so the name must belong to a limb that
// carries a BodyPartDamage.
game::BodyPartDamage& HitZone(SceneObject& creature, const char* name) {
    return *creature.transform().FindDeep(name)->sceneObject().GetComponent<game::BodyPartDamage>();
}

}  // namespace

TEST(KnockDown, AHeavyHitDropsTheCreatureForThreeToEightSecondsWithOneCry) {
    CreatureWorld w;
    SceneObject& zombie = w.Spawn(Vec3(0, 0, -6));
    w.Frames(2);
    auto& life = Part<CharLife>(zombie);
    auto& legs = Part<game::ThirdPersonCharacterForKovra>(zombie);
    auto& helper = Part<game::RagdollHelper>(zombie);
    life.lifes = 100;
    life._ragdoledDamag = 10;
    HitZone(zombie, "head").SetDamage(1, Vec3(0, 0, 50));
    HitZone(zombie, "chest").SetDamage(1, Vec3(0));
    w.Frames(1);
    // Two hits of 1 cost 7 lives together, so the limbs weigh a hit instead of passing it on
    // unchanged.
    EXPECT_FLOAT_EQ(life.lifes, 93);
    EXPECT_FALSE(helper.ragdolled()) << "stability 0.3 holds it up";
    HitZone(zombie, "head").SetDamage(2, Vec3(0, 0, 50));
    w.Frames(1);
    EXPECT_TRUE(helper.ragdolled());
    EXPECT_GE(legs.autTime, 3.0f);
    EXPECT_LE(legs.autTime, 8.0f);
    EXPECT_TRUE(Part<AudioSource>(zombie).isPlaying());
    // The push landed on the loose head.
    const float down = legs.lastTimeRagdoled;
    while (helper.state == game::RagdollHelper::RagdollState::ragdolled && Time::Now() < down + 10) w.Frames(1);
    // The loop above stops on the first frame that sees another state, so the time read may be a
    // 0.02 s frame or so late. Its 10 s limit lies above the longest allowed fall of 8 s and ends
    // the wait if the creature stays down.
    EXPECT_NEAR(Time::Now(), down + legs.autTime, 0.05f) << "the brain stands it up when its time is over";
    // ragdolled() stays true while the helper blends back into the animation, so 0.8 s pass before
    // it is read.
    w.Frames(40);
    EXPECT_FALSE(helper.ragdolled());
}

TEST(KnockDown, DeathRemovesBrainAndLegsAndLeavesTheBodyFor20Seconds) {
    CreatureWorld w;
    SceneObject& zombie = w.Spawn(Vec3(0, 0, -6));
    w.Frames(2);
    auto& life = Part<CharLife>(zombie);
    HitZone(zombie, "head").SetDamage(100, Vec3(0));
    w.Frames(1);
    EXPECT_FALSE(zombie.GetComponent<game::AIChar>());
    EXPECT_FALSE(zombie.GetComponent<game::ThirdPersonCharacterForKovra>());
    EXPECT_FALSE(zombie.GetComponent<RigidBody>()) << "the root body goes; the limbs keep theirs";
    EXPECT_TRUE(zombie.GetComponent<game::RagdollHelper>());
    // A second lethal hit only counts down.
    HitZone(zombie, "head").SetDamage(10, Vec3(0));
    w.Frames(1);
    EXPECT_LT(life.lifes, -400);
    const Vec3 lying = zombie.transform().Find("hips")->position();
    w.Frames(500);
    EXPECT_LT(glm::length(zombie.transform().Find("hips")->position() - lying), 1.0f) << "the corpse stays";
    // The reference dangles once the body is gone: look it up by its name.
    const std::string path = "/" + zombie.name();
    // With the 500 frames above this makes 1010 × 0.02 s = 20.2 s, just past the limit.
    w.Frames(510);
    EXPECT_FALSE(w.Find(path)) << "gone after 20 s";
}

TEST(KnockDown, AnUndeadCreatureIsDownForOneToTwoMinutesAndNeverDies) {
    CreatureWorld w;
    SceneObject& zombie = w.Spawn(Vec3(0, 0, -6));
    w.Frames(2);
    auto& life = Part<CharLife>(zombie);
    life._undead = true;
    HitZone(zombie, "head").SetDamage(100, Vec3(0));
    w.Frames(1);
    // The same head hit of 100 kills in the test before; here the count ends at 500 and the brain
    // and legs stay attached.
    EXPECT_EQ(life.lifes, 500);
    auto& legs = Part<game::ThirdPersonCharacterForKovra>(zombie);
    EXPECT_GE(legs.autTime, 60.0f);
    EXPECT_LE(legs.autTime, 120.0f);
    EXPECT_TRUE(zombie.GetComponent<game::AIChar>());
}
