/*
 * Steps a character standing on boxes through the foot placer and reads the outcome from the foot
 * data, the animator's IK goals and the bones. A frame lasts 0.02 s, so a weight fading at 5 a
 * second moves by 0.1 a frame and settles after ten; many tests therefore run 15 frames before
 * they check final positions. The FOOT target is a ground point in world space, while the TOE and
 * HEEL targets are offsets from it. The contact state in onGraund (2 contact, 1 ground too low, 0
 * no ground) decides whether the placer pulls a foot down, lets it go or leaves its target alone.
 */
#include <gtest/gtest.h>

#include "engine/animation/HumanoidBuilder.h"
#include "engine/core/Math.h"
#include "game/footplacement/MecFootPlacer.h"
#include "tests/game/footplacement/FootRig.h"

using engine::AvatarIKGoal;
using engine::AvatarIKHint;
using engine::HumanBone;
using engine::Quat;
using engine::Vec3;
using foottest::FootRig;
using foottest::kProbeStartY;
using game::FootPlacementData;
using game::MecFootPlacer;
namespace math = engine::math;

namespace {

constexpr int kLeft = 0, kRight = 1;
const Vec3 kLeftAnkle{-0.1f, 0.1f, 0};  // the animated left foot's IK goal

// Compares by distance, so the tolerance bounds the error of the whole vector and not of each
// axis.
void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
    EXPECT_LT(glm::length(actual - expected), tolerance)
        << "actual (" << actual.x << ", " << actual.y << ", " << actual.z << "), expected (" << expected.x << ", "
        << expected.y << ", " << expected.z << ")";
}

/// Pitch of an offset against the horizontal, degrees, positive up.
float PitchOf(const Vec3& v) {
    // The horizontal length is never negative, so the result stays within -90 to 90 whichever way
    // the offset points.
    return math::kRad2Deg * std::atan2(v.y, std::sqrt(v.x * v.x + v.z * v.z));
}

}  // namespace

TEST(MecFootPlacer, ProbeDistanceGivesTheContactState) {
    // The values sit close on both sides of the first limit: ground 0.59 below the start is
    // contact, 0.61 is not. State 1 still holds at 0.79 and has gone by 0.9.
    struct Case {
        float below;  // ground this far below the probes' start; 0: no ground
        int state;
        float targetWeight;
    } cases[] = {{0.55f, 2, 1}, {0.59f, 2, 1}, {0.61f, 1, 0}, {0.7f, 1, 0}, {0.79f, 1, 0}, {0.9f, 0, 0}, {0, 0, 0}};
    for (const Case& c : cases) {
        FootRig r;
        // A distance of 0.55 puts the floor at 0.6 - 0.55 = 0.05 above the root.
        if (c.below > 0) r.Floor(kProbeStartY - c.below);
        r.Step();
        EXPECT_EQ(r.left->onGraund, c.state) << c.below;
        EXPECT_EQ(r.right->onGraund, c.state) << c.below;
        EXPECT_EQ(r.left->GetTargetFootWeight(), c.targetWeight) << c.below;
    }
}

TEST(MecFootPlacer, ContactFadesTheWeightInAtFivePerSecond) {
    FootRig r;
    r.Floor(kProbeStartY - 0.55f);
    // Ten frames of 0.1 reach full weight; the last two show that it stops there.
    for (int frame = 1; frame <= 12; ++frame) {
        r.Step();
        EXPECT_NEAR(r.left->GetCurrentFootWeight(), std::min(1.0f, 0.1f * frame), 1e-5f) << frame;
        // Compared exactly: the animator is given the same weight that the foot data holds after
        // the frame.
        EXPECT_EQ(r.anim->GetIKPositionWeight(AvatarIKGoal::LeftFoot), r.left->GetCurrentFootWeight());
    }
    EXPECT_EQ(r.left->GetCurrentFootWeight(), 1.0f) << "settles exactly";
    // The goal is the ground point lifted by the foot's height.
    ExpectNear(r.left->GetTargetPos(FootPlacementData::FOOT), {-0.1f, 0.05f, 0});
    ExpectNear(r.anim->GetIKPosition(AvatarIKGoal::LeftFoot), {-0.1f, 0.15f, 0});
    // The bone is the outcome of the IK solve and not a copied value, hence the wider tolerance.
    ExpectNear(r.anim->GetBoneTransform(HumanBone::LeftFoot)->position(), {-0.1f, 0.15f, 0}, 1e-3f);
}

TEST(MecFootPlacer, GroundOutOfReachSlidesTheFootBackToTheAnimation) {
    FootRig r;
    engine::SceneObject& floor = r.Floor(0.05f);
    r.Step(15);
    ASSERT_EQ(r.left->GetCurrentFootWeight(), 1.0f);
    ExpectNear(r.placer->mLeftFootContact_Ontransition_Disable, {-0.1f, 0.05f, 0});

    // The top face goes down with the centre, from 0.05 to -0.1, and 0.6 + 0.1 = 0.7 lies in the
    // range of state 1.
    floor.transform().SetPosition(floor.transform().position() - Vec3(0, 0.15f, 0));  // 0.7 below the start
    // Read before the step because the placer sets the target with the weight from before that
    // frame's fade. At weight 1 the target is still the old contact, y = 0.05; one frame later, at
    // 0.9, it is 0.1 - 0.05 * 0.9 = 0.055.
    float weightBefore = r.left->GetCurrentFootWeight();
    for (int frame = 0; frame < 12; ++frame) {
        r.Step();
        EXPECT_EQ(r.left->onGraund, 1);
        EXPECT_EQ(r.left->GetTargetFootWeight(), 0.0f);
        ExpectNear(r.left->GetTargetPos(FootPlacementData::FOOT),
                   kLeftAnkle + (Vec3(-0.1f, 0.05f, 0) - kLeftAnkle) * weightBefore);
        EXPECT_NEAR(r.left->GetCurrentFootWeight(), std::max(0.0f, weightBefore - 0.1f), 1e-5f);
        weightBefore = r.left->GetCurrentFootWeight();
    }
    EXPECT_EQ(r.left->GetCurrentFootWeight(), 0.0f);
    ExpectNear(r.left->GetTargetPos(FootPlacementData::FOOT), kLeftAnkle);
}

TEST(MecFootPlacer, NoGroundChangesNeitherTheFootTargetNorTheWeights) {
    FootRig r;
    engine::SceneObject& floor = r.Floor(0.05f);
    // Five frames leave the weight at 0.5, in the middle of its fade, so a change of target or
    // speed would show.
    r.Step(5);
    const float weight = r.left->GetCurrentFootWeight();
    const float speed = r.left->GetGoalBlendSpeed();
    floor.SetActive(false);
    r.Step();
    EXPECT_EQ(r.left->onGraund, 0);
    ExpectNear(r.left->GetTargetPos(FootPlacementData::FOOT), {-0.1f, 0.05f, 0});
    EXPECT_EQ(r.left->GetTargetFootWeight(), 1.0f);
    EXPECT_EQ(r.left->GetGoalBlendSpeed(), speed);
    // The fade already under way runs on.
    EXPECT_NEAR(r.left->GetCurrentFootWeight(), weight + 0.1f, 1e-5f);
}

TEST(MecFootPlacer, ToeOffTheStepEdgeKeepsItsLastGoodOffsetByTheWeight) {
    FootRig r;
    // First a gentle down slope: the toe's good offset points 10 degrees down.
    engine::SceneObject& ramp = r.Ramp(-1.0f, 0.05f + std::tan(10 * math::kDeg2Rad), -10);
    r.Step(15);
    const Vec3 goodToe = r.left->GetTargetPos(FootPlacementData::TOE);
    ASSERT_NEAR(PitchOf(goodToe), -10.0f, 0.05f);
    ExpectNear(r.placer->mLeftToeContact_Ontransition_Disable, goodToe);

    // Then a step edge 0.1 m ahead of the foot with nothing below the toe.
    ramp.SetActive(false);
    // The box is 4 m deep, so it ends at z = -1.9 + 2 = 0.1: under the foot at 0, but short of the
    // toe probe at 0.22. Its height matches the ramp's under the ankle, so the foot's own contact
    // does not change.
    r.Box({0, 0.05f, -1.9f});
    r.Step();
    ASSERT_EQ(r.left->onGraund, 2);
    EXPECT_EQ(r.left->GetCurrentFootWeight(), 1.0f);
    ExpectNear(r.left->GetTargetPos(FootPlacementData::TOE), goodToe);

    // At half weight the toe is halfway between flat and the good offset.
    r.left->SetCurrentFootWeight(0.5f);
    r.Step();
    const Vec3 toe = r.left->GetTargetPos(FootPlacementData::TOE);
    // The offset is turned and its length blended separately. The good offset is 0.22 / cos(10
    // degrees) = 0.2234 long, so the mean length is 0.2217; a straight line between the two ends
    // would give 0.2209 and fail the length check.
    EXPECT_NEAR(PitchOf(toe), -5.0f, 0.05f);
    EXPECT_NEAR(glm::length(toe), (0.22f + glm::length(goodToe)) * 0.5f, 1e-4f);
}

TEST(MecFootPlacer, SteepSlopeHoldsThePitchAtTheLimit) {
    // The toe probe is 0.22 ahead of the foot and the slope starts at 0.05, so the ground has
    // risen over 0.17 m. At 60 degrees that is 0.294 m, a pitch of 53 degrees, which is held at
    // 45. At 30 degrees it is 0.098 m, a pitch of 24 degrees, which passes unchanged.
    struct Case {
        float slope;  // degrees, up (+) or down (-) ahead of the foot
        float pitch;
    } cases[] = {{60, 45}, {-60, -45}, {30, math::kRad2Deg * std::atan(0.17f * std::tan(30 * math::kDeg2Rad) / 0.22f)}};
    for (const Case& c : cases) {
        FootRig r;
        r.Box({0, 0.2f, -1.95f});  // the ground under the feet ends 5 cm ahead of them
        r.Ramp(0.05f, 0.2f, c.slope);
        r.Step(15);
        ASSERT_EQ(r.left->onGraund, 2) << c.slope;
        const Vec3 toe = r.left->GetTargetPos(FootPlacementData::TOE);
        EXPECT_NEAR(PitchOf(toe), c.pitch, 0.05f) << c.slope;
        // The goal rotation must carry the same limited pitch as the toe offset it is built on.
        const Vec3 footForward = r.anim->GetIKRotation(AvatarIKGoal::LeftFoot) * math::kForward;
        EXPECT_NEAR(PitchOf(footForward), c.pitch, 0.05f) << c.slope;
        EXPECT_NEAR(footForward.x, 0.0f, 1e-4f) << "the heading is kept";
    }
}

TEST(MecFootPlacer, StepBesideTheFootHoldsTheRollAtTheLimit) {
    FootRig r;
    // The boxes meet at x = -0.07. The left foot at -0.1 is on the low one, and its side point,
    // 0.05 further right at -0.05, is on the high one.
    r.Box({-1.07f, 0.05f, 0}, {2, 1, 4});  // under the left foot
    r.Box({0.93f, 0.15f, 0}, {2, 1, 4});   // 10 cm higher, from 3 cm right of it
    r.Step(15);
    ASSERT_EQ(r.left->onGraund, 2);
    // HEEL holds the point beside the foot, to its right. The rise of 0.1 over 0.05 is atan(2) =
    // 63 degrees; the limit cuts the height to 0.05 and leaves the sideways distance as it was.
    const Vec3 side = r.left->GetTargetPos(FootPlacementData::HEEL);
    EXPECT_NEAR(PitchOf(side), 45.0f, 0.05f) << "63 degrees up, held at 45";
    EXPECT_NEAR(side.x, 0.05f, 1e-4f);
    const Vec3 footRight = r.anim->GetIKRotation(AvatarIKGoal::LeftFoot) * math::kRight;
    EXPECT_NEAR(PitchOf(footRight), 45.0f, 0.05f);
}

TEST(MecFootPlacer, GoalRotationFollowsHeadingPitchAndRoll) {
    // The cases at yaw 180 turn the character but not the ground, so a rise ahead or to the right
    // has to be worked out in the foot's own frame. The slope value is used in the failure message
    // alone.
    struct Case {
        float yaw;            // of the character
        Quat ground;          // tilt of the ground under it
        float slopeDegrees;   // of the ground
    } cases[] = {
        {0, math::Identity(), 0},          {30, math::Identity(), 0},         {180, math::Identity(), 0},
        {0, math::Euler(-20, 0, 0), 20},   {0, math::Euler(0, 0, 10), 10},    {0, math::Euler(0, 0, -10), 10},
        {180, math::Euler(0, 0, 10), 10},  {180, math::Euler(20, 0, 0), 20},
    };
    for (const Case& c : cases) {
        FootRig r;
        r.root->transform().SetRotation(math::Euler(0, c.yaw, 0));
        r.Box({0, 0.05f, 0}, {4, 1, 4}, c.ground);
        r.Step(15);
        ASSERT_EQ(r.left->onGraund, 2);
        const Quat goal = r.anim->GetIKRotation(AvatarIKGoal::LeftFoot);
        const Vec3 normal = c.ground * math::kUp;
        EXPECT_NEAR(math::Angle(goal * math::kUp, normal), 0.0f, 0.5f)
            << "yaw " << c.yaw << ", slope " << c.slopeDegrees << ": the sole lies on the ground";
        // On a slope the foot's forward axis tilts, so its height is dropped and headings alone
        // are compared.
        const Vec3 forward = goal * math::kForward;
        EXPECT_NEAR(math::Angle(Vec3(forward.x, 0, forward.z), math::Euler(0, c.yaw, 0) * math::kForward), 0.0f, 0.5f)
            << "yaw " << c.yaw << ": the foot keeps the character's heading";
    }
}

TEST(MecFootPlacer, KneeHintSitsAboveTheToesGroundPoint) {
    FootRig r;
    // At yaw 90 forward is +x, so the hint offset of 0.3 along the character's z becomes (0.3, 0,
    // 0) in the world. An offset left unturned would fail the check.
    r.root->transform().SetRotation(math::Euler(0, 90, 0));
    r.right->mIKHintOffset = Vec3(0, 0, 0.3f);
    r.Floor(0.05f);
    r.Step(15);
    // The rig switched off just the body mesh and the face, so a default shape gives the same bone
    // positions.
    engine::HumanoidShape shape;
    const Vec3 kneeOverFoot = math::Euler(0, 90, 0) * (engine::HumanoidBuilder::BonePosition(HumanBone::RightLowerLeg, shape) -
                                                      engine::HumanoidBuilder::BonePosition(HumanBone::RightFoot, shape));
    const FootPlacementData& d = *r.right;
    // The expected hint is the resting knee's offset from the foot, turned with the character,
    // plus the foot's ground point, the toe offset and the hint offset.
    ExpectNear(r.anim->GetIKHintPosition(AvatarIKHint::RightKnee),
               kneeOverFoot + d.GetTargetPos(FootPlacementData::FOOT) + d.GetTargetPos(FootPlacementData::TOE) +
                   Vec3(0.3f, 0, 0),
               1e-3f);
    EXPECT_EQ(r.anim->GetIKHintPositionWeight(AvatarIKHint::RightKnee), 1.0f);
    ExpectNear(d.GetTargetPos(FootPlacementData::TOE), {0.22f, 0, 0}, 1e-3f);
}

TEST(MecFootPlacer, SetIKWeightWithoutTransitionJumps) {
    FootRig r;
    r.Step();
    r.placer->SetIKWeight(kLeft, 1, 0);
    EXPECT_EQ(r.left->GetCurrentFootWeight(), 1.0f);
    EXPECT_EQ(r.left->GetTargetFootWeight(), 1.0f);
    // With a transition time of zero there is no rate to work out, and the speed is set to 0.1.
    EXPECT_EQ(r.left->GetGoalBlendSpeed(), 0.1f);
    // The same target again keeps the speed it was given.
    r.placer->SetIKWeight(kLeft, 1.004f, 0.2f);
    // A target 0.004 from the old one counts as the same: the speed stays, although the new target
    // is stored.
    EXPECT_EQ(r.left->GetGoalBlendSpeed(), 0.1f);
    EXPECT_EQ(r.left->GetTargetFootWeight(), 1.004f);
    r.placer->SetIKWeight(kLeft, 0, 0.5f);
    // The speed is the way left from the current weight over the time: (0 - 1) / 0.5 = -2.
    // Starting from the old target of 1.004 would give -2.008.
    EXPECT_NEAR(r.left->GetGoalBlendSpeed(), -2.0f, 1e-6f);
}

TEST(MecFootPlacer, UnknownOrMissingFeetAreLeftAlone) {
    FootRig r("L");
    r.Step();
    // -1 cannot be mistaken for a blend weight, which runs from 0 to 1.
    EXPECT_EQ(r.placer->GetPlantBlendWeight(3), -1.0f);
    EXPECT_EQ(r.placer->GetPlantBlendWeight(kRight), -1.0f) << "no right foot data";
    r.placer->SetPlantBlendWeight(3, 0.5f);
    r.placer->SetActive(kRight, false);
    EXPECT_TRUE(r.placer->IsActive(kRight)) << "a foot without data keeps its flag";
    EXPECT_FALSE(r.placer->IsActive(2));
    r.placer->SetIKWeight(7, 1, 0);
    r.placer->ResetIKParams(-1);
    // The calls with indices 3, 7 and -1 must not have fallen through to the left foot.
    EXPECT_EQ(r.left->GetPlantBlendFactor(), 0.0f);
    EXPECT_EQ(r.placer->mLeftFoot.get(), r.left);
    EXPECT_FALSE(r.placer->mRightFoot);
}

TEST(MecFootPlacer, AnInactiveFootIsNotPlacedButTheOtherIs) {
    FootRig r;
    engine::SceneObject& floor = r.Floor(0.05f);
    r.Step();
    r.placer->SetActive(kRight, false);
    r.Step(15);
    EXPECT_EQ(r.left->onGraund, 2);
    EXPECT_EQ(r.anim->GetIKPositionWeight(AvatarIKGoal::LeftFoot), 1.0f);
    // The foot data freezes at deactivation while the animator's weights go to 0, so the data of
    // an inactive foot does not tell what the animator applies.
    EXPECT_NEAR(r.right->GetCurrentFootWeight(), 0.1f, 1e-6f) << "from the one pass while it was active";
    floor.SetActive(false);
    r.Step();
    EXPECT_EQ(r.left->onGraund, 0);
    EXPECT_EQ(r.right->onGraund, 2) << "keeps its last value";
    EXPECT_EQ(r.anim->GetIKPositionWeight(AvatarIKGoal::RightFoot), 0.0f);
    EXPECT_EQ(r.anim->GetIKRotationWeight(AvatarIKGoal::RightFoot), 0.0f);
    EXPECT_EQ(r.anim->GetIKHintPositionWeight(AvatarIKHint::RightKnee), 0.0f);
}

TEST(MecFootPlacer, ReactivatingAFootStartsItAfresh) {
    FootRig r;
    r.Floor(0.05f);
    r.Step();
    // The foot has to be planted first, otherwise the cleared flag below would prove nothing.
    r.placer->EnablePlant(kRight, 100);
    r.Step(15);
    ASSERT_TRUE(r.right->GetFootPlanted());
    r.placer->SetActive(kRight, false);
    r.Step();
    r.placer->SetActive(kRight, true);
    // No frame runs between the call and these checks, so SetActive itself does the reset.
    EXPECT_EQ(r.right->GetCurrentFootWeight(), 0.0f);
    EXPECT_EQ(r.right->GetTargetFootWeight(), 0.0f);
    EXPECT_EQ(r.right->GetGoalBlendSpeed(), 0.0f);
    EXPECT_FALSE(r.right->GetFootPlanted());
    ExpectNear(r.placer->mRightFootContact_Ontransition_Disable,
               r.anim->GetBoneTransform(HumanBone::RightFoot)->position());
    // Toe and side seeds are offsets from the foot target: up and ahead for
    // the toe, the flat foot's side point for the side.
    ExpectNear(r.placer->mRightToeContact_Ontransition_Disable, {0, 0.5f, 0.22f});
    ExpectNear(r.placer->mRightHeelContact_Ontransition_Disable, {0.05f, 0, 0});
    // Reactivating an active foot resets nothing.
    r.Step(3);
    const float weight = r.right->GetCurrentFootWeight();
    r.placer->SetActive(kRight, true);
    EXPECT_EQ(r.right->GetCurrentFootWeight(), weight);
}

TEST(MecFootPlacer, PlantedFootStaysWhereItTouchedDownWhileTheBodyMoves) {
    FootRig r;
    // Wide enough that both feet still have ground after the body moves.
    r.Box({0, 0.05f, 0}, {10, 1, 10});
    r.Step();
    r.placer->EnablePlant(kLeft, 5);
    r.Step(5);
    EXPECT_NEAR(r.placer->GetPlantBlendWeight(kLeft), 0.5f, 1e-5f);
    // The foot weight has had six frames and is at 0.6; the foot plants when it reaches 1.
    EXPECT_FALSE(r.left->GetFootPlanted()) << "the weight has not settled yet";
    r.Step(6);
    EXPECT_EQ(r.placer->GetPlantBlendWeight(kLeft), 1.0f);
    EXPECT_FALSE(r.left->IsPlantOnTransition());
    ASSERT_TRUE(r.left->GetFootPlanted());
    // The planted position includes the foot's height of 0.1, while the FOOT target below is the
    // ground point without it.
    ExpectNear(r.left->GetPlantedPos(), {-0.1f, 0.15f, 0});
    EXPECT_TRUE(r.right->GetFootPlanted()) << "planted, but with no blend it pulls nowhere";

    r.root->transform().SetPosition({0.3f, 0, 0.2f});
    r.Step();
    // The animated left foot has moved to (0.2, 0.2) in x and z, but full plant blend holds the
    // target at the old spot. The right foot has no blend and goes along.
    ExpectNear(r.left->GetTargetPos(FootPlacementData::FOOT), {-0.1f, 0.05f, 0});
    ExpectNear(r.right->GetTargetPos(FootPlacementData::FOOT), {0.4f, 0.05f, 0.2f});

    r.placer->DisablePlant(kLeft, 5);
    r.Step(3);
    EXPECT_NEAR(r.placer->GetPlantBlendWeight(kLeft), 0.7f, 1e-5f);
    // Here the blend is faded before it is used: at 0.7, x = 0.2 - 0.3 * 0.7 = -0.01 and z = 0.2 *
    // 0.3 = 0.06.
    ExpectNear(r.left->GetTargetPos(FootPlacementData::FOOT), {-0.01f, 0.05f, 0.06f});
    r.Step(8);
    EXPECT_EQ(r.placer->GetPlantBlendWeight(kLeft), 0.0f);
    ExpectNear(r.left->GetTargetPos(FootPlacementData::FOOT), {0.2f, 0.05f, 0.2f});
}

TEST(MecFootPlacer, FootIsUnplantedOnceItsWeightReachesZero) {
    FootRig r;
    engine::SceneObject& floor = r.Floor(0.05f);
    r.left->mPlantFoot = false;
    r.Step(15);
    EXPECT_FALSE(r.left->GetFootPlanted()) << "this foot may not plant";
    ASSERT_TRUE(r.right->GetFootPlanted());
    floor.transform().SetPosition(floor.transform().position() - Vec3(0, 0.15f, 0));
    r.Step(5);
    // After five frames the weight is 0.5, so losing contact alone does not unplant the foot.
    EXPECT_TRUE(r.right->GetFootPlanted()) << "still fading out";
    r.Step(10);
    EXPECT_EQ(r.right->GetCurrentFootWeight(), 0.0f);
    EXPECT_FALSE(r.right->GetFootPlanted());
}

TEST(MecFootPlacer, LayerMaskIsTheFirstLayerAfterEveryPass) {
    FootRig r;
    engine::SceneObject& other = r.Floor(0.05f);
    other.SetLayer(8);
    r.placer->SetLayerMask(1u << 8);
    // The mask that was set can be read back until the next pass, which returns it to layer 0
    // before probing; that is why the floor on layer 8 is not found.
    EXPECT_EQ(r.placer->GetLayerMask(), 1u << 8);
    r.Step();
    EXPECT_EQ(r.placer->GetLayerMask(), 1u);
    EXPECT_EQ(r.left->onGraund, 0) << "ground on another layer is not ground for feet";
}
