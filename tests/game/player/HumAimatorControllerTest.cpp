/*
 * Checks how the player's driver picks guns, times kicks and feeds the animator. Tests on
 * PlayerScene go through scripted input; those on Driver call the driver directly, with no input
 * component left to overwrite what they set. A gun number links three things that have to agree
 * after a change: the inventory, the object in the hands and the animator's doubleHandeMode.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "game/player/WeaponGun.h"
#include "tests/game/player/PlayerTestKit.h"

using namespace engine;
using namespace game;
using player_test::PlayerScene;
using K = Inventar::GOTypes;

namespace {

/// The assembled player with its input component gone, so a test writes the
/// driver's inputs itself.
struct Driver : PlayerScene {
    // The player has to settle first, because the input component is added during the assembly and
    // user() is dereferenced here. The last frame lets the removal take effect before a test
    // writes inputs.
    Driver() {
        Settle();
        Destroy(*user());
        Frames(1);
    }
};

}  // namespace

// Number 0 means empty hands and needs no item. With just the shotgun held, 2 is allowed, while 1
// and 3 belong to guns the player lacks.
TEST(HumAimatorController, AllowedGunNumbersFollowTheInventory) {
    Driver d;
    d.inventar().AddObjects(K::Shotgun, 1);
    struct Case {
        int gun;
        bool allowed;
    } cases[] = {{-1, false}, {0, true}, {1, false}, {2, true}, {3, false}, {4, false}, {7, false}};
    for (auto c : cases) EXPECT_EQ(d.hac().CheckGunNumInInventer(c.gun), c.allowed) << c.gun;
}

// Starting from 0 the presses give 1, 3, 0, 1: number 2 is skipped for want of a shotgun, and the
// wrap passes through empty hands before the pistol comes round again.
TEST(HumAimatorController, NextGunCyclesThroughTheHeldGuns) {
    PlayerScene s;
    s.inventar().AddObjects(K::Gun, 1);
    s.inventar().AddObjects(K::Machinegun, 1);
    s.Settle();
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        s.input().script().Tap("Fire2");
        s.Frames(2);
        seen.push_back(s.hac().CurrentGunNum());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 3, 0, 1}));
    EXPECT_EQ(s.animator().GetInteger("doubleHandeMode"), 1) << "the pistol is held in one hand";
}

TEST(HumAimatorController, NextGunWithNothingHeldChangesNothing) {
    Driver d;
    d.hac().TakeNextGun();
    EXPECT_EQ(d.hac().CurrentGunNum(), 0);
    EXPECT_EQ(d.weapons().ObjInHands(), nullptr);
}

TEST(HumAimatorController, LastGunGoneTheNextPressEmptiesTheHands) {
    Driver d;
    d.inventar().AddObjects(K::Shotgun, 1);
    d.inventar().AddObjects(K::Shotgun_Ammo, 6);
    // Taking the gun loads the 6 shells into it. Putting it away has to return them to the
    // inventory, or every change of gun would cost the player the loaded rounds.
    d.hac().TakeGun(2);
    ASSERT_NE(d.weapons().Gun(), nullptr);
    EXPECT_EQ(d.animator().GetInteger("doubleHandeMode"), 2) << "the shotgun is shouldered";
    EXPECT_EQ(d.weapons().Gun()->PatronesCount(), 6);
    d.inventar().AddObjects(K::Shotgun, -1);
    d.hac().TakeNextGun();
    EXPECT_EQ(d.hac().CurrentGunNum(), 0);
    EXPECT_EQ(d.weapons().Gun(), nullptr);
    EXPECT_EQ(d.animator().GetInteger("doubleHandeMode"), 0);
    ASSERT_NE(d.inventar().allObjects().Find(K::Shotgun_Ammo), nullptr);
    EXPECT_EQ(*d.inventar().allObjects().Find(K::Shotgun_Ammo), 6) << "the shells came back";
}

TEST(HumAimatorController, TakingTheCurrentGunAgainDoesNothing) {
    Driver d;
    d.inventar().AddObjects(K::Gun, 1);
    d.hac().TakeGun(1);
    SceneObject* first = d.weapons().ObjInHands();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(d.weapons().Gun()->PatronesCount(), 0) << "out of rounds";
    // Rounds are loaded when a gun is taken, so a count still at 0 after this shows that the
    // second TakeGun(1) did not take the gun afresh.
    d.inventar().AddObjects(K::Gun_Ammo, 5);
    d.hac().TakeGun(1);
    EXPECT_EQ(d.weapons().ObjInHands(), first);
    EXPECT_EQ(d.weapons().Gun()->PatronesCount(), 0);
    // A number that is not allowed leaves the current gun in place instead of emptying the hands.
    d.hac().TakeGun(9);
    EXPECT_EQ(d.hac().CurrentGunNum(), 1);
}

TEST(HumAimatorController, AKickCoolsDownForASecond) {
    Driver d;
    Animator& a = d.animator();
    a.ResetTrigger("Kick");
    d.hac().MakeKick();
    EXPECT_TRUE(a.GetTrigger("Kick"));
    a.ResetTrigger("Kick");
    d.Frames(25);  // 0.5 s later
    d.hac().MakeKick();
    EXPECT_FALSE(a.GetTrigger("Kick")) << "still cooling down";
    // By now 51 frames, or 1.02 s, have passed since the first kick. The refused kick must not
    // restart the cool-down, or just 0.52 s of it would be over here.
    d.Frames(26);
    d.hac().MakeKick();
    EXPECT_TRUE(a.GetTrigger("Kick"));
}

// The turn reaches the animator when forward is 0 and its size is above 0.3: 0.31 passes
// unchanged, exactly 0.3 becomes 0, and any of the walking cases gives 0.
TEST(HumAimatorController, TurningAnimationOnlyWhenTurningInPlace) {
    Driver d;
    struct Case {
        float forward, turn, expect;
    } cases[] = {{0.5f, 2, 0}, {0, 0.25f, 0}, {0, 0.31f, 0.31f}, {0, -0.5f, -0.5f}, {0, 0.3f, 0}, {-1, -3, 0}};
    for (auto c : cases) {
        d.hac().inputParamForward = c.forward;
        d.hac().inputParamTurn = c.turn;
        d.hac().onGround = true;
        d.hac().OnPhysicsStep();
        EXPECT_FLOAT_EQ(d.animator().GetFloat("turn"), c.expect) << c.forward << " " << c.turn;
        EXPECT_FLOAT_EQ(d.animator().GetFloat("forward"), c.forward);
    }
    // In the air both keep their last values.
    d.hac().onGround = false;
    // These inputs differ from the -1 and 0 left by the last case, so a write made in the air
    // would show.
    d.hac().inputParamForward = 0;
    d.hac().inputParamTurn = 1;
    d.hac().OnPhysicsStep();
    EXPECT_FLOAT_EQ(d.animator().GetFloat("forward"), -1);
    EXPECT_FLOAT_EQ(d.animator().GetFloat("turn"), 0);
}

TEST(HumAimatorController, AirborneLayerBlendsInThreeTimesFasterThanOut) {
    Driver d;
    d.physic().animUpdateInterval = 0.02f;
    struct Case {
        bool onGround;
        float before, after;
    } cases[] = {{false, 0.98f, 1.04f}, {false, 1.04f, 1}, {false, 1, 1},    {false, 0, 0.06f},
                 {true, 0.5f, 0.48f},   {true, 0.01f, -0.01f}, {true, -0.01f, 0}, {true, 0, 0}};
    for (auto c : cases) {
        d.animator().SetLayerWeight(HumAimatorController::layerIndex, c.before);
        d.hac().onGround = c.onGround;
        d.hac().OnPhysicsStep();
        EXPECT_NEAR(d.animator().GetLayerWeight(1), c.after, 1e-5f) << c.onGround << " " << c.before;
    }
}

TEST(HumAimatorController, LandingFiresOnlyWhenGroundReturns) {
    Driver d;
    struct Case {
        bool before, now, fires;
    } cases[] = {{true, true, false}, {false, true, true}, {true, false, false}, {false, false, false}};
    for (auto c : cases) {
        // A trigger stays set until something clears it, so a landing from an earlier case would
        // otherwise count for this one.
        d.animator().ResetTrigger("landing");
        // onGround holds the previous contact, which SetGroundContact compares with the new one
        // before storing it.
        d.hac().onGround = c.before;
        d.hac().SetGroundContact(c.now, Vec3(0, -5, 0));
        EXPECT_EQ(d.animator().GetTrigger("landing"), c.fires) << c.before << " " << c.now;
        EXPECT_EQ(d.hac().onGround, c.now);
    }
}
