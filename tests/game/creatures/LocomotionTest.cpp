/*
 * Runs the walking component of a creature and compares its lag, turning, grounding, blows and
 * get-up time with numbers worked out by hand. Where a steady input is needed, a Wish component
 * calls Move every frame; elsewhere the tests call the methods directly between frames. Many tests
 * set a field or position again just before the call they measure, because the frames run earlier
 * may have changed it. Times rest on frames of 0.02 s.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "game/player/HumSimpleLife.h"
#include "tests/game/creatures/CreatureFixture.h"

using namespace engine;
using creature_test::CreatureWorld;
using creature_test::Part;
using game::ThirdPersonCharacterForKovra;

namespace {

/// Calls Move with a fixed wish every frame, in place of the brain.
struct Wish : Behaviour {
    // Read afresh every frame, so a test can change the wish midway through the reference that
    // Drive returns.
    Vec3 move{0};
    void OnFrame() override {
        // Looked up on every frame and skipped when absent, so the component may be removed while
        // the Wish stays.
        if (auto* c = GetComponent<ThirdPersonCharacterForKovra>()) c->Move(move, false, false);
    }
};

Wish& Drive(SceneObject& creature, Vec3 move) {
    auto& w = creature.AddComponent<Wish>();
    w.move = move;
    return w;
}

}  // namespace

TEST(Locomotion, TheMoveFollowsTheWishWithAThirdOfASecondLag) {
    CreatureWorld w;
    SceneObject& zombie = w.SpawnBody(Vec3(0, 0, 0));
    Drive(zombie, Vec3(0, 0, 1));
    w.Frames(1);
    auto& legs = Part<ThirdPersonCharacterForKovra>(zombie);
    // The first frame may already have moved it, so the lag is timed from zero.
    legs.moveCur = Vec3(0);
    w.Frames(17);  // a third of a second
    // An exponential approach with a time constant of 1/3 s reaches 1 − e^−1 = 0.632 after that
    // time. The 17 frames last 0.34 s, which gives 1 − e^−1.02 = 0.639, and the tolerance also
    // takes in the error of stepping by frames.
    EXPECT_NEAR(legs.moveCur.z, 1.0f - std::exp(-1.0f), 0.03f);
}

TEST(Locomotion, TurnAmountAndRateForATargetStraightBehind) {
    CreatureWorld w;
    SceneObject& zombie = w.SpawnBody(Vec3(0, 0, 0));
    w.Frames(1);
    auto& legs = Part<ThirdPersonCharacterForKovra>(zombie);
    legs.moveCur = Vec3(0, 0, -1);
    w.Frames(1);  // lets Time::Delta() be a frame's
    // Set equal to the wish once more, so the lag has nothing left to smooth and the direction
    // passed on is exactly backwards.
    legs.moveCur = Vec3(0, 0, -1);
    const float yaw0 = zombie.transform().eulerAngles().y;
    legs.Move(Vec3(0, 0, -1), false, false);
    // Straight behind may come out as +π or −π, and both are right.
    EXPECT_NEAR(std::abs(legs.m_TurnAmount), 3.14159f, 0.01f);
    // The stationary rate: π rad × 180 °/s/rad × 0.02 s.
    float turned = std::abs(zombie.transform().eulerAngles().y - yaw0);
    // Euler yaw wraps at 360: a turn of 11.3 degrees the other way may read as 348.7, which is
    // folded back to 11.3.
    if (turned > 180) turned = 360 - turned;
    EXPECT_NEAR(turned, 3.14159f * 180 * 0.02f, 0.2f);
}

TEST(Locomotion, TheGroundProbeSnapsWithinHalfAMetreAndFallsBeyond) {
    const struct {
        float drop;
        bool grounded;
    } cases[] = {{0.4f, true}, {0.6f, false}};
    for (const auto& c : cases) {
        CreatureWorld w;
        SceneObject& zombie = w.SpawnBody(Vec3(0, c.drop, 0));
        w.Frames(1);
        auto& legs = Part<ThirdPersonCharacterForKovra>(zombie);
        // The frame above may have let the body fall or snapped it down, so it goes back to the
        // tested height before the probe.
        zombie.transform().SetPosition(Vec3(0, c.drop, 0));
        legs.Move(Vec3(0), false, false);
        EXPECT_EQ(legs.m_IsGrounded, c.grounded) << c.drop;
        // Gravity and root motion take turns: on the ground the animation moves the body and
        // gravity is off, in the air it is the other way round.
        EXPECT_EQ(Part<RigidBody>(zombie).useGravity(), !c.grounded) << c.drop;
        EXPECT_EQ(Part<Animator>(zombie).applyRootMotion, c.grounded) << c.drop;
        if (c.grounded)
            EXPECT_NEAR(zombie.transform().position().y, 0.0f, 1e-3f) << "snapped in the same frame";
        else
            EXPECT_EQ(legs.m_GroundNormal, math::kUp);
    }
}

TEST(Locomotion, AttackSwitchesTheSwingAndIgnoresOtherValues) {
    CreatureWorld w;
    SceneObject& zombie = w.SpawnBody(Vec3(0, 0, 0));
    w.Frames(1);
    auto& legs = Part<ThirdPersonCharacterForKovra>(zombie);
    auto& anim = Part<Animator>(zombie);
    // The value 2 is sent once with the swing off and once with it on, to show that it leaves
    // either state alone.
    legs.Attake(2);
    EXPECT_FALSE(anim.GetBool("KickHand"));
    legs.Attake(1);
    EXPECT_TRUE(anim.GetBool("KickHand"));
    legs.Attake(2);
    EXPECT_TRUE(anim.GetBool("KickHand"));
    legs.Attake(0);
    EXPECT_FALSE(anim.GetBool("KickHand"));
}

TEST(Locomotion, TheBlowHurtsAPlayerRightInFrontOnce) {
    CreatureWorld w;
    SceneObject& zombie = w.SpawnBody(Vec3(0, 0, 7.7f));  // the player stands 0.3 m ahead
    w.Frames(2);
    auto& life = Part<game::HumSimpleLife>(w.player());
    Part<ThirdPersonCharacterForKovra>(zombie).MakeUdar();
    EXPECT_FLOAT_EQ(life.lifes, 4.0f);
    // The player stands at z = 8, so the gap grows from 0.3 m to 4 m and the second blow must
    // leave the 4 lives as they are.
    zombie.transform().SetPosition(Vec3(0, 0, 4));
    Part<ThirdPersonCharacterForKovra>(zombie).MakeUdar();
    EXPECT_FLOAT_EQ(life.lifes, 4.0f) << "out of reach";
}

TEST(Locomotion, AKnockedDownCreatureStandsUpOnlyAfterItsTime) {
    CreatureWorld w;
    SceneObject& zombie = w.SpawnBody(Vec3(0, 0, 0));
    Wish& wish = Drive(zombie, Vec3(0, 0, 1));
    w.Frames(5);
    auto& legs = Part<ThirdPersonCharacterForKovra>(zombie);
    auto& helper = Part<game::RagdollHelper>(zombie);
    // This one call drops the creature and starts its 1 s on the ground, so the start time is read
    // only afterwards.
    legs.SetIsStandable(false, 1.0f);
    const float down = legs.lastTimeRagdoled;
    EXPECT_TRUE(helper.ragdolled());
    float stoodAt = -1;
    // 80 frames are 1.6 s, enough for the 1 s down with some slack; the loop ends early once a
    // time is noted.
    for (int i = 0; i < 80 && stoodAt < 0; ++i) {
        w.Frames(1);
        if (helper.state == game::RagdollHelper::RagdollState::blendToAnim) stoodAt = Time::Now();
        if (helper.state == game::RagdollHelper::RagdollState::ragdolled) {
            // The Wish still asks for a forward move on every frame, so a zero here means the
            // component itself holds the walk back.
            EXPECT_EQ(legs.move, Vec3(0)) << "no walking while down";
        }
    }
    EXPECT_GE(stoodAt, down + 1.0f);
    // The margin of 0.03 s has room for one frame of 0.02 s but not for two.
    EXPECT_LT(stoodAt, down + 1.0f + 0.03f) << "on the first wish after the time is up";
    wish.move = Vec3(0);
}

TEST(Locomotion, TakeGunTwiceReturnsBothProps) {
    CreatureWorld w;
    SceneObject& zombie = w.SpawnBody(Vec3(0, 0, 0));
    SceneObject& gun = w->CreateObject("Gun", &zombie);
    SceneObject& prop = w->CreateObject("Prop", &zombie);
    prop.SetActive(false);
    w.Frames(1);
    auto& legs = Part<ThirdPersonCharacterForKovra>(zombie);
    legs.m_gun = &gun;
    legs.m_gun_mulazh = &prop;
    // A call swaps which of the two objects is active, and the animator's flag follows the gun.
    // The prop was hidden by hand above so that the pair starts out as opposites.
    legs.TakeGun();
    EXPECT_FALSE(gun.activeSelf());
    EXPECT_TRUE(prop.activeSelf());
    EXPECT_FALSE(Part<Animator>(zombie).GetBool("MachineGunMode"));
    legs.TakeGun();
    EXPECT_TRUE(gun.activeSelf());
    EXPECT_FALSE(prop.activeSelf());
    EXPECT_TRUE(Part<Animator>(zombie).GetBool("MachineGunMode"));
}
