/*
 * Checks inverse kinematics on a humanoid rig: a leg reaching for a goal, a foot turning to a goal
 * rotation, a head looking at a point, and the vector-to-vector rotation helper. Most tests build
 * a Rig, attach a FootReacher, fill in its fields and call Step, during which OnIK hands those
 * fields to the Animator. The tests then measure the resulting bone transforms. The fields persist
 * between steps, so a later stage of a test changes just what differs from the one before.
 */
#include <gtest/gtest.h>

#include "engine/animation/IKSolver.h"
#include "tests/engine/animation/AnimatorTestRig.h"

using namespace engine;
using animation_test::Rig;

namespace {

// One layer with one state gives the foot a fixed animated place, (-0.1, 0.1, 0) with the root at
// its origin, which the tests use as their baseline.
const char* kStand = R"({"clips": [{"name": "Idle", "length": 1}],
                         "layers": [{"name": "Base", "states": [{"name": "Idle", "clip": "Idle"}]}]})";

/// Sets IK goals in the IK pass and notes what it read there.
struct FootReacher : Behaviour {
    Vec3 target{0};
    Vec3 hint{0};
    // The position goal and knee hint act fully unless a test lowers them. A rotation weight of 0
    // keeps the position tests from steering the foot's orientation.
    float weight = 1, hintWeight = 1, rotationWeight = 0;
    Quat rotation{1, 0, 0, 0};
    Vec3 animatedSeen{0};
    // Starts at -1 so that a pass that never ran cannot be mistaken for layer 0.
    int layerSeen = -1;
    bool look = false;
    Vec3 lookAt{0};
    float lookBody = 0;
    void OnIK(int layer) override {
        Animator* a = GetComponent<Animator>();
        layerSeen = layer;
        // Read before the goal is set below, while it still gives the animated foot and not the
        // target.
        animatedSeen = a->GetIKPosition(AvatarIKGoal::LeftFoot);
        a->SetIKPosition(AvatarIKGoal::LeftFoot, target);
        a->SetIKPositionWeight(AvatarIKGoal::LeftFoot, weight);
        a->SetIKRotation(AvatarIKGoal::LeftFoot, rotation);
        a->SetIKRotationWeight(AvatarIKGoal::LeftFoot, rotationWeight);
        a->SetIKHintPosition(AvatarIKHint::LeftKnee, hint);
        a->SetIKHintPositionWeight(AvatarIKHint::LeftKnee, hintWeight);
        if (look) {
            a->SetLookAtPosition(lookAt);
            a->SetLookAtWeight(1, lookBody);
        }
    }
};

/// Which side of the hip-to-foot line the knee is on, along `side`.
float KneeSide(Rig& r, const Vec3& side) {
    Vec3 hip = r.Bone(HumanBone::LeftUpperLeg).position();
    Vec3 foot = r.Bone(HumanBone::LeftFoot).position();
    Vec3 knee = r.Bone(HumanBone::LeftLowerLeg).position();
    // Undefined if hip and foot coincide, since the line between them then has no direction.
    Vec3 d = glm::normalize(foot - hip);
    // Takes away the part of the knee's offset that runs along the leg, leaving the perpendicular
    // bend. A straight leg gives about zero here, so a positive result also shows that the knee is
    // bent.
    Vec3 off = knee - (hip + d * glm::dot(knee - hip, d));
    return glm::dot(off, side);
}

}  // namespace

TEST(IK, TwoBoneLegReachesTheGoalWithTheKneeTowardTheHint) {
    // The first two cases share a target and differ in the hint alone, so they prove that the hint
    // picks the bend direction. `side` is the direction the knee should move off the hip-to-foot
    // line.
    struct Case {
        Vec3 target, hint;
        Vec3 side;
    } cases[] = {
        {{-0.1f, 0.45f, 0.25f}, {-0.1f, 0.6f, 1.0f}, {0, 0, 1}},    // a raised foot, knee forward
        {{-0.1f, 0.45f, 0.25f}, {-0.1f, 0.6f, -1.0f}, {0, 0, -1}},  // the same foot, knee bent back
        {{-0.3f, 0.2f, -0.2f}, {-1.0f, 0.5f, 0.0f}, {-1, 0, 0}},    // out to the side
    };
    for (const Case& c : cases) {
        // A new rig for each case, so no pose or goal carries over from the previous one.
        Rig r(kStand);
        auto& reach = r.root->AddComponent<FootReacher>();
        reach.target = c.target;
        reach.hint = c.hint;
        r.Step();
        EXPECT_EQ(reach.layerSeen, 0);
        EXPECT_NEAR(glm::length(reach.animatedSeen - Vec3(-0.1f, 0.1f, 0)), 0.0f, 1e-5f)
            << "the goal reads the animated foot during the pass";
        EXPECT_LT(glm::length(r.Bone(HumanBone::LeftFoot).position() - c.target), 1e-3f);
        EXPECT_GT(KneeSide(r, c.side), 0.01f);
        // Bone lengths are kept.
        EXPECT_NEAR(glm::length(r.Bone(HumanBone::LeftLowerLeg).position() - r.Bone(HumanBone::LeftUpperLeg).position()),
                    0.42f, 1e-4f);
    }
}

TEST(IK, HalfWeightLandsHalfwayAndOutOfReachPoints) {
    Rig r(kStand);
    auto& reach = r.root->AddComponent<FootReacher>();
    reach.target = Vec3(-0.1f, 0.5f, 0.3f);
    reach.hint = Vec3(-0.1f, 0.6f, 1);
    reach.weight = 0.5f;
    r.Step();
    // Midway between the animated foot and the goal: (-0.1, 0.1, 0) and (-0.1, 0.5, 0.3) give
    // (-0.1, 0.3, 0.15).
    Vec3 half = (Vec3(-0.1f, 0.1f, 0) + reach.target) * 0.5f;
    EXPECT_LT(glm::length(r.Bone(HumanBone::LeftFoot).position() - half), 1e-3f);

    // Beyond reach, the straightened leg points at the goal.
    reach.weight = 1;
    reach.target = Vec3(-0.1f, 0.92f, 3);
    r.Step();
    Vec3 hip = r.Bone(HumanBone::LeftUpperLeg).position();
    Vec3 dir = glm::normalize(r.Bone(HumanBone::LeftFoot).position() - hip);
    // A cosine above 0.9999 allows about 0.8 degrees between the leg and the line to the goal.
    EXPECT_GT(glm::dot(dir, glm::normalize(reach.target - hip)), 0.9999f);

    // Weight 0 leaves the animation alone.
    reach.weight = 0;
    r.Step();
    EXPECT_NEAR(glm::length(r.Bone(HumanBone::LeftFoot).position() - Vec3(-0.1f, 0.1f, 0)), 0.0f, 1e-5f);
}

TEST(IK, GoalRotationTurnsTheFootByItsWeight) {
    Rig r(kStand);
    r.root->transform().SetRotation(math::Euler(0, 30, 0));
    auto& reach = r.root->AddComponent<FootReacher>();
    // With no position pull, the foot's orientation changes through the rotation goal alone.
    reach.weight = 0;
    reach.rotationWeight = 1;
    reach.rotation = math::Euler(20, 30, 0);
    r.Step();
    EXPECT_NEAR(math::Angle(r.Bone(HumanBone::LeftFoot).rotation(), reach.rotation), 0.0f, 0.05f);
    reach.rotationWeight = 0.5f;
    r.Step();
    // The goal is pitched 20 degrees from the character's heading, so half weight leaves 10.
    // Blending from the previous step's already turned foot would leave 20, so this also shows
    // that each step starts from the animated pose.
    EXPECT_NEAR(math::Angle(r.Bone(HumanBone::LeftFoot).rotation(), math::Euler(0, 30, 0)), 10.0f, 0.1f);
    // Unset, a goal reads back the animated foot: here the character's heading.
    EXPECT_NEAR(math::Angle(r.anim->GetIKRotation(AvatarIKGoal::RightFoot), math::Euler(0, 30, 0)), 0.0f, 0.05f);
}

TEST(IK, LookAtTurnsTheHeadTowardTheTarget) {
    Rig r(kStand);
    auto& looker = r.root->AddComponent<FootReacher>();
    looker.weight = 0;
    looker.look = true;
    Vec3 head = r.Bone(HumanBone::Head).position();
    // About 34 degrees to the side and slightly up, well inside the clamp, so the head can face it
    // fully.
    looker.lookAt = head + Vec3(1, 0.3f, 1.5f);
    r.Step();
    Vec3 forward = r.Bone(HumanBone::Head).rotation() * math::kForward;
    EXPECT_LT(math::Angle(forward, looker.lookAt - r.Bone(HumanBone::Head).position()), 0.5f);
    EXPECT_LT(math::Angle(r.Bone(HumanBone::Chest).rotation() * math::kForward, math::kForward), 1e-3f)
        << "no body weight: the chest stays";

    // Straight behind is past the default 90 degree clamp: the head turns 90.
    looker.lookAt = head + Vec3(0.001f, 0, -5);
    r.Step();
    forward = r.Bone(HumanBone::Head).rotation() * math::kForward;
    EXPECT_NEAR(math::Angle(forward, math::kForward), 90.0f, 0.5f);

    // With body weight the spine and chest share the turn.
    looker.lookAt = head + Vec3(2, 0, 2);
    looker.lookBody = 1;
    r.Step();
    EXPECT_GT(math::Angle(r.Bone(HumanBone::Chest).rotation() * math::kForward, math::kForward), 5.0f);
    forward = r.Bone(HumanBone::Head).rotation() * math::kForward;
    // The head's position is read again after the step, because a turning spine can carry the head
    // along.
    EXPECT_LT(math::Angle(forward, looker.lookAt - r.Bone(HumanBone::Head).position()), 0.5f);

    // Without a look-at call in the pass nothing turns.
    looker.look = false;
    r.Step();
    EXPECT_LT(math::Angle(r.Bone(HumanBone::Head).rotation(), math::Identity()), 1e-3f);
}

TEST(IK, FromToIsExactForTinyAngles) {
    // At 0.0004 radians the cosine differs from 1 by about 8e-8, close to the resolution of a
    // float. A helper that took the two vectors as equal would miss by 4e-4, far over the
    // tolerance.
    Vec3 a(0, 0, 1), b = glm::normalize(Vec3(0.0004f, 0, 1));
    Quat q = ik::FromTo(a, b);
    EXPECT_LT(glm::length(q * a - b), 1e-6f);
    // Opposite vectors have a zero cross product, so the rotation axis has to come from somewhere
    // else. Any half turn that maps a onto -a passes.
    Quat flip = ik::FromTo(a, -a);
    EXPECT_LT(glm::length(flip * a + a), 1e-5f);
}
