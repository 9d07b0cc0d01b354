/*
 * Checks the numbers kept and worked out for one foot: its stored targets, the sign of its blend
 * speed, and the vectors it derives from the rotations of the foot and the character. The
 * Calculate methods store a result that the matching getters hand out later, so a test sets its
 * inputs, calls Calculate and only then reads. Tests whose result depends on the foot's animated
 * rotation step the rig first, after turning the root.
 */
#include <gtest/gtest.h>

#include "engine/core/Math.h"
#include "game/footplacement/FootPlacementData.h"
#include "tests/game/footplacement/FootRig.h"

using engine::Quat;
using engine::Vec3;
using foottest::FootRig;
using game::FootPlacementData;
namespace math = engine::math;

namespace {

/// The left foot pitched 20 degrees and rolled 15 by the animation.
const char* kTiltedFoot = R"({"clips": [{"name": "Tilt", "length": 1,
      "curves": [{"bone": "LeftFoot", "rotation": [20, 0, 15]}]}],
    "layers": [{"name": "Base", "ikPass": true, "states": [{"name": "Tilt", "clip": "Tilt"}]}]})";

// The tolerance bounds the length of the whole difference, not each axis on its own.
void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
    EXPECT_LT(glm::length(actual - expected), tolerance) << "actual (" << actual.x << ", " << actual.y << ", "
                                                         << actual.z << ")";
}

}  // namespace

TEST(FootPlacementData, TargetsOutsideTheEnumerationAreIgnored) {
    FootRig r("L", false);
    FootPlacementData& d = *r.left;
    d.SetTargetPos(FootPlacementData::FOOT, {1, 2, 3});
    d.SetTargetPos(FootPlacementData::TOE, {4, 5, 6});
    d.SetTargetPos(FootPlacementData::HEEL, {7, 8, 9});
    // The first value past the three targets. A write there must not spill into a neighbour, and a
    // read gives the zero vector; −1 below tries the other end of the range.
    const auto outside = static_cast<FootPlacementData::Target>(3);
    d.SetTargetPos(outside, {9, 9, 9});
    ExpectNear(d.GetTargetPos(FootPlacementData::FOOT), {1, 2, 3});
    ExpectNear(d.GetTargetPos(FootPlacementData::TOE), {4, 5, 6});
    ExpectNear(d.GetTargetPos(FootPlacementData::HEEL), {7, 8, 9});
    EXPECT_EQ(d.GetTargetPos(outside), Vec3(0));
    EXPECT_EQ(d.GetTargetPos(static_cast<FootPlacementData::Target>(-1)), Vec3(0));
}

TEST(FootPlacementData, PlantBlendSpeedTakesItsSignFromTheDirection) {
    FootRig r("L", false);
    FootPlacementData& d = *r.left;
    for (float speed : {2.0f, -2.0f}) {
        // Ends the transition left over from the pass before, so the check after DisablePlantBlend
        // shows that this call starts a new one.
        d.PlantBlendTransitionEnded();
        d.DisablePlantBlend(speed);
        // Only the size of the argument counts: both 2 and −2 give −2 when disabling and 2 when
        // enabling.
        EXPECT_EQ(d.GetFootPlantBlendSpeed(), -2.0f) << speed;
        EXPECT_TRUE(d.IsPlantOnTransition());
        // Called while the other transition is still running, so the direction must also turn
        // round midway.
        d.EnablePlantBlend(speed);
        EXPECT_EQ(d.GetFootPlantBlendSpeed(), 2.0f) << speed;
    }
    d.PlantBlendTransitionEnded();
    EXPECT_FALSE(d.IsPlantOnTransition());
}

TEST(FootPlacementData, RotatedForwardKeepsOnlyTheFootsHeading) {
    struct Case {
        Vec3 forward;
        // For (0, 0.5, 1) the length is √1.25 = 1.118, so the height becomes 0.447. Turning about
        // the vertical axis leaves it there, while any pitch or roll taken from the foot would
        // change it.
        float height;  // of the normalised forward vector, kept as it is
    } cases[] = {{{0, 0, 1}, 0.0f}, {{0, 0.5f, 1}, 0.5f / std::sqrt(1.25f)}, {{0, 0, 3}, 0.0f}};
    for (const Case& c : cases) {
        FootRig r("L", false, kTiltedFoot);
        r.root->transform().SetRotation(math::Euler(0, 30, 0));
        r.left->mForwardVector = c.forward;
        r.Step();
        // Guards the test itself: with a foot that was level after all, the checks below would
        // pass without showing that tilt is left out.
        ASSERT_GT(math::Angle(r.anim->GetIKRotation(engine::AvatarIKGoal::LeftFoot), math::Euler(0, 30, 0)), 15.0f)
            << "the animated foot is pitched and rolled";
        r.left->CalculateRotatedFwdVec();
        const Vec3 f = r.left->GetRotatedFwdVec();
        EXPECT_NEAR(f.y, c.height, 1e-5f);
        EXPECT_NEAR(glm::length(f), 1.0f, 1e-5f);
        // The height is removed first, so that the angle measures the heading alone.
        EXPECT_NEAR(math::SignedAngle(math::kForward, Vec3(f.x, 0, f.z), math::kUp), 30.0f, 1e-3f);
    }
}

TEST(FootPlacementData, PlantedHeadingPullsOnlyWhenThePlantIsAllowed) {
    struct Case {
        bool plantFoot;
        bool planted;
        float factor;
        float heading;
    } cases[] = {
        {true, true, 0.5f, 60.0f},  // halfway from 30 to the planted 90
        {true, true, 1.0f, 90.0f},  {true, false, 1.0f, 30.0f},
        {false, true, 1.0f, 30.0f},  // planted, but this foot may not plant
    };
    for (const Case& c : cases) {
        FootRig r("L", false);
        r.root->transform().SetRotation(math::Euler(0, 30, 0));
        r.Step();
        FootPlacementData& d = *r.left;
        // Set after the step, so nothing that runs during it can change the values under test.
        d.mPlantFoot = c.plantFoot;
        d.SetFootPlanted(c.planted);
        // The pitch of 10 and roll of 5 must have no effect; only the heading of 90 may pull. At
        // factor 0.5 that gives 30 + 0.5 × (90 − 30) = 60.
        d.SetPlantedRot(math::Euler(10, 90, 5));
        d.SetPlantBlendFactor(c.factor);
        d.CalculateRotatedFwdVec();
        EXPECT_NEAR(math::SignedAngle(math::kForward, d.GetRotatedFwdVec(), math::kUp), c.heading, 1e-3f)
            << c.plantFoot << c.planted << c.factor;
    }
}

TEST(FootPlacementData, HintOffsetTurnsWithTheCharactersHeadingOnly) {
    FootRig r("L", false);
    r.root->transform().SetRotation(math::Euler(20, 90, 10));
    r.left->mIKHintOffset = Vec3(0, 0.2f, 0.3f);
    r.left->CalculateRotatedIKHint();
    // A quarter turn carries the 0.3 from z to x. The height of 0.2 stays only if the pitch of 20
    // and the roll of 10 are left out.
    ExpectNear(r.left->GetRotatedIKHint(), {0.3f, 0.2f, 0});
}

TEST(FootPlacementData, UpVectorTurnsWithTheObjectButKeepsItsLength) {
    FootRig r("L", false);
    // Uneven on purpose: if the scale leaked in, the up vector would come back half as long.
    r.root->transform().SetLocalScale({3, 0.5f, 3});
    r.root->transform().SetRotation(math::Euler(0, 0, 90));
    ExpectNear(r.left->MUpVector(), math::Euler(0, 0, 90) * math::kUp);
    r.left->mUpVector = Vec3(0, 2, 0);
    EXPECT_NEAR(glm::length(r.left->MUpVector()), 2.0f, 1e-5f) << "not normalised";
}

TEST(FootPlacementData, HeadingRotationIsTheTurnByTheYEulerAngle) {
    // 179 and 270 take the angle up to and past a half turn, where a yaw may be read back as a
    // negative number.
    for (float y : {0.0f, 45.0f, 179.0f, 270.0f}) {
        const Quat h = FootPlacementData::HeadingRotation(math::Euler(35, y, -20));
        // Compares the rotations and not their Euler numbers, since 270 and −90 degrees are the
        // same turn.
        EXPECT_LT(math::Angle(h, math::Euler(0, y, 0)), 1e-3f) << y;
    }
}
