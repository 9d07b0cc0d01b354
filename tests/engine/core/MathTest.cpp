/*
 * Pins down the conventions and edge cases of the engine's math functions by comparing results
 * with values worked out by hand. Rotations are mostly checked by turning a unit axis and seeing
 * where it lands, so the expectations read as directions. The tests share no state. Where rounding
 * matters, a tolerance is passed with the comparison.
 */
#include <gtest/gtest.h>

#include "engine/core/Math.h"

#include "tests/support/Expect.h"

using namespace engine;
using testing_support::ExpectVec;

TEST(Math, RotationsFollowTheLeftHandedConventions) {
    struct Case {
        Vec3 euler;
        Vec3 forwardBecomes;
    } cases[] = {
        {{0, 90, 0}, math::kRight}, {{90, 0, 0}, math::kDown},    {{0, -90, 0}, math::kLeft},
        {{0, 180, 0}, math::kBack}, {{0, 0, 90}, math::kForward},  // roll keeps forward
    };
    for (const auto& c : cases) ExpectVec(math::Euler(c.euler) * math::kForward, c.forwardBecomes);
    // z about forward turns right into up.
    ExpectVec(math::Euler(0, 0, 90) * math::kRight, math::kUp);
}

// The rightmost factor acts first, so the manual product rolls about z, then pitches about x, then
// yaws about y.
TEST(Math, EulerComposesZThenXThenYAndReadsBackInRange) {
    Quat q = math::Euler(30, 40, 50);
    Quat manual = math::AngleAxis(40, math::kUp) * math::AngleAxis(30, math::kRight) *
                  math::AngleAxis(50, math::kForward);
    EXPECT_NEAR(math::Angle(q, manual), 0.0f, 1e-3f);
    ExpectVec(math::ToEuler(q), {30, 40, 50}, 1e-2f);

    struct Case {
        Vec3 in, out;
    } cases[] = {
        {{0, -90, 0}, {0, 270, 0}},
        {{-10, 0, 0}, {350, 0, 0}},
        {{0, 360, 0}, {0, 0, 0}},
        {{0, 0, -45}, {0, 0, 315}},
    };
    // Angles read back lie in the half-open range from 0 to 360: -90 returns as 270, and a full
    // turn of 360 as 0, never as 360.
    for (const auto& c : cases) {
        Vec3 e = math::ToEuler(math::Euler(c.in));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
        }
        ExpectVec(e, c.out, 1e-2f);
    }
}

TEST(Math, LookAndFromToRotations) {
    ExpectVec(math::LookRotation(math::kRight) * math::kForward, math::kRight);
    ExpectVec(math::LookRotation(math::kRight) * math::kUp, math::kUp);
    // A zero direction gives no heading, and the expected answer is the identity rotation.
    EXPECT_NEAR(math::Angle(math::LookRotation(Vec3(0)), math::Identity()), 0, 1e-4f);
    ExpectVec(math::FromToRotation(math::kUp, math::kForward) * math::kUp, math::kForward);
    // Opposite directions still give a half turn.
    ExpectVec(math::FromToRotation(math::kUp, math::kDown) * math::kUp, math::kDown);
}

TEST(Math, AnglesAndInterpolation) {
    EXPECT_NEAR(math::Angle(math::kForward, math::kRight), 90, 1e-4f);
    EXPECT_NEAR(math::Angle(math::kForward, Vec3(0)), 0, 1e-4f);
    EXPECT_NEAR(math::SignedAngle(math::kForward, math::kRight, math::kUp), 90, 1e-3f);
    EXPECT_NEAR(math::SignedAngle(math::kForward, math::kLeft, math::kUp), -90, 1e-3f);
    // Lerp clamps t to 0..1, so t = 2 stops at 10, while the unclamped form carries on to 0 + 10 *
    // 2 = 20.
    EXPECT_FLOAT_EQ(math::Lerp(0, 10, 2), 10);
    EXPECT_FLOAT_EQ(math::Lerp(0, 10, -1), 0);
    EXPECT_FLOAT_EQ(math::LerpUnclamped(0, 10, 2), 20);
    EXPECT_NEAR(
        math::Angle(math::Slerp(math::Identity(), math::Euler(0, 90, 0), 3), math::Euler(0, 90, 0)),
        0, 1e-3f);
    // The short way round crosses 360: 10 up to 360 and 10 beyond, not -340.
    EXPECT_NEAR(math::DeltaAngle(350, 10), 20, 1e-4f);
}

TEST(Math, NormalisationThresholdAndEquality) {
    // The cut-off lies between these two lengths: 9e-6 collapses to zero, 2e-5 still normalises to
    // unit length.
    ExpectVec(math::Normalized(Vec3(0, 0, 9e-6f)), Vec3(0));
    ExpectVec(math::Normalized(Vec3(0, 0, 2e-5f)), math::kForward);
    EXPECT_TRUE(math::Equal(Vec3(1, 2, 3), Vec3(1, 2, 3.000009f)));
    EXPECT_FALSE(math::Equal(Vec3(1, 2, 3), Vec3(1, 2, 3.0001f)));
    // Quaternions built from (x, y, z, w) text order.
    Quat q = math::QuatXYZW(0, 0.70710678f, 0, 0.70710678f);
    // 0.70710678 is both sin 45 and cos 45, the half angle of a 90 degree turn about y.
    ExpectVec(q * math::kForward, math::kRight);
}

TEST(Math, VectorSlerpTurnsByAngleAndScalesLengthLinearly) {
    // Halfway from length 1 to 3 the length is 2 at 45 degrees, so each component is 2 * cos 45 =
    // sqrt(2). A quarter of the way is 22.5 degrees at length 1 + 0.25 * 2 = 1.5.
    const float h = std::sqrt(2.0f);
    const float s = std::sin(22.5f * math::kDeg2Rad), c = std::cos(22.5f * math::kDeg2Rad);
    struct Case {
        const char* name;
        Vec3 a, b;
        float t;
        Vec3 expected;
    } cases[] = {
        {"0 degrees: only the length changes", {0, 0, 2}, {0, 0, 4}, 0.5f, {0, 0, 3}},
        {"90 degrees, halfway", {0, 0, 1}, {3, 0, 0}, 0.5f, {h, 0, h}},
        {"90 degrees, a quarter of the way", {0, 0, 1}, {3, 0, 0}, 0.25f, Vec3(s, 0, c) * 1.5f},
        {"180 degrees turns through up", {1, 0, 0}, {-3, 0, 0}, 0.5f, {0, 2, 0}},
        {"180 degrees along up turns through right", {0, 1, 0}, {0, -2, 0}, 0.5f, {1.5f, 0, 0}},
        {"t above 1 is clamped", {0, 0, 1}, {3, 0, 0}, 2.0f, {3, 0, 0}},
        {"t below 0 is clamped", {0, 0, 1}, {3, 0, 0}, -1.0f, {0, 0, 1}},
        {"a zero vector has no direction: linear", {0, 0, 0}, {0, 0, 4}, 0.5f, {0, 0, 2}},
        {"both zero", {0, 0, 0}, {0, 0, 0}, 0.5f, {0, 0, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ExpectVec(math::Slerp(k.a, k.b, k.t), k.expected, 1e-5f);
    }
    ExpectVec(math::SlerpUnclamped(Vec3(0, 0, 1), Vec3(1, 0, 0), 2.0f), Vec3(0, 0, -1), 1e-5f);
    // The length would extrapolate to 1 - (3 - 1) = -1; the result stops at zero instead of
    // pointing backward.
    ExpectVec(math::SlerpUnclamped(Vec3(0, 0, 1), Vec3(0, 0, 3), -1.0f), Vec3(0), 1e-5f);
}
