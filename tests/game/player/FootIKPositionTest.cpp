/*
 * Checks the component that finds the ground under the player's feet and sets their IK weights and
 * positions. Every scene settles first, then the ground under the feet is changed and the offsets
 * and weights are read some frames later. An offset says how far the ground is above or below
 * where the foot would stand, and -1 means that no ground was found. The body follows the lower
 * foot, so a step under one foot shows as a difference between the two offsets.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "game/player/FootIKPosition.h"
#include "tests/game/player/PlayerTestKit.h"

using namespace engine;
using game::FootIKPosition;
using player_test::PlayerScene;

namespace {

FootIKPosition& Feet(PlayerScene& s) {
    return *s.player->GetComponent<FootIKPosition>();
}

// A slab 0.2 m high under the standing player's left foot only.
void AddStepUnderLeftFoot(PlayerScene& s) {
    Vec3 foot = s.animator().GetBoneTransform(HumanBone::LeftFoot)->position();
    Vec3 other = s.animator().GetBoneTransform(HumanBone::RightFoot)->position();
    // Which side the left foot is on depends on where the player faces, so the outward direction
    // is taken from the other foot.
    float away = foot.x < other.x ? -1.0f : 1.0f;
    SceneObject& step = s.w->CreateObject("Step");
    // Centred at half its height, the slab reaches from 0 to 0.2. It extends 0.13 m outward from
    // the foot's centre but just 0.03 m inward, which keeps it clear of the right foot.
    step.transform().SetPosition(Vec3(foot.x + away * 0.05f, 0.1f, foot.z));
    step.transform().SetLocalScale(Vec3(0.16f, 0.2f, 0.6f));
    step.AddComponent<BoxCollider>();
}

}  // namespace

TEST(FootIKPosition, TheAssemblyAddsItAndHumPhysicReadsIt) {
    PlayerScene s;
    s.Settle();
    ASSERT_TRUE(s.player->GetComponent<FootIKPosition>());
    // The two components refer to each other, so both directions are checked.
    EXPECT_EQ(s.physic().fIKpos.get(), &Feet(s));
    EXPECT_EQ(Feet(s).humPh.get(), &s.physic());
}

TEST(FootIKPosition, OnFlatGroundBothFeetStandAndTheBodyHoldsTheLowerOne) {
    PlayerScene s;
    s.Settle(60);
    FootIKPosition& f = Feet(s);
    // The body holds the lower foot about 0.02 m above where it would stand.
    EXPECT_NEAR(std::min(f.leftFootOffsetByGravAxis, f.rightFootOffsetByGravAxis), -0.02f, 0.015f);
    // A foot without ground reads -1, so a value above -0.5 shows that ground was found.
    EXPECT_GT(f.leftFootOffsetByGravAxis, -0.5f);
    EXPECT_GT(f.rightFootOffsetByGravAxis, -0.5f);
}

TEST(FootIKPosition, AStepUnderOneFootLiftsThatFootButNotTheBody) {
    PlayerScene s;
    s.Settle(30);
    AddStepUnderLeftFoot(s);
    s.Frames(40);
    FootIKPosition& f = Feet(s);
    EXPECT_NEAR(f.leftFootOffsetByGravAxis - f.rightFootOffsetByGravAxis, 0.2f, 0.03f);
    EXPECT_EQ(f.leftFootWeight, 1);
    EXPECT_LT(f.rightFootWeight, 1);
    // The stored goal is the slab's top plus the height at which the foot is held above its
    // contact.
    EXPECT_NEAR(f.leftFootPrevIKPosition.y, 0.2f + f.footLengsCompensation, 1e-3f);
    EXPECT_LT(s.pos().y, 0.05f) << "the body stays with the lower foot";
}

TEST(FootIKPosition, AFootOverAGapStaysWherePlantedWhileItsWeightFades) {
    PlayerScene s;
    s.Settle(30);
    AddStepUnderLeftFoot(s);
    s.Frames(40);
    FootIKPosition& f = Feet(s);
    Vec3 planted = f.leftFootPrevIKPosition;
    ASSERT_EQ(f.leftFootWeight, 1);
    Destroy(*s.Find("/Step"));
    // The slab still supports the foot during this frame; the next is the first without it, so one
    // fade step of 10 * 0.02 = 0.2 has been taken.
    s.Frames(1);  // gone at the end of that frame
    s.Frames(1);
    EXPECT_NEAR(f.leftFootWeight, 0.8f, 1e-4f) << "10 a second over a 0.02 s step";
    // Compared exactly: the goal is held and does not drift towards the floor during the fade.
    EXPECT_EQ(f.leftFootPrevIKPosition, planted);
    EXPECT_LT(f.leftFootOffsetByGravAxis, 0.0f);
    s.Frames(6);
    // Four more frames would do; the comparison accepts a last step that goes below zero.
    EXPECT_LE(f.leftFootWeight, 0) << "faded out";
}

TEST(FootIKPosition, NoGroundInReachReleasesTheFeetAtOnce) {
    PlayerScene s;
    s.Settle(30);
    Destroy(*s.Find("/Floor"));
    s.Frames(2);
    FootIKPosition& f = Feet(s);
    EXPECT_EQ(f.leftFootOffsetByGravAxis, -1);
    EXPECT_EQ(f.rightFootOffsetByGravAxis, -1);
    // With no ground at all the weights are cleared at once, without the fade of 0.2 a frame seen
    // over a gap.
    EXPECT_EQ(f.leftFootWeight, 0);
    EXPECT_EQ(f.rightFootWeight, 0);
}
