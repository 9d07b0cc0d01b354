/*
 * Checks how the character controller turns the contact states of two feet into gravity and
 * velocity on a rigid body, and how it applies the animator's root motion. For the first part the
 * rig has no foot placer, so the states a test writes stay in place until the controller reads
 * them on the next step. The root motion test has no rigid body, and there the transform itself
 * must follow the clip. The first step of a test lets the controller start and collect its feet
 * and components.
 */
#include <gtest/gtest.h>

#include "engine/core/Math.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/RigidBody.h"
#include "game/footplacement/VarnCharController.h"
#include "tests/game/footplacement/FootRig.h"

using engine::Vec3;
using foottest::FootRig;
using game::VarnCharController;
namespace math = engine::math;

namespace {

/// Walks at 1 m/s while turning right at 90 degrees a second.
const char* kArcWalk = R"({"clips": [{"name": "Arc", "length": 1, "root": {"velocity": [0, 0, 1], "turn": 90}}],
    "layers": [{"name": "Base", "ikPass": true, "states": [{"name": "Arc", "clip": "Arc"}]}]})";

/// Two feet whose contact states the test writes, on a free falling body.
struct Grounded : FootRig {
    engine::RigidBody* body = nullptr;
    VarnCharController* controller = nullptr;
    // Without the placer nothing overwrites the onGraund values a test writes.
    explicit Grounded(const std::string& feet = "LR") : FootRig(feet, false) {
        body = &root->AddComponent<engine::RigidBody>();
        body->SetFreezeRotation(true);
        root->AddComponent<engine::CapsuleCollider>();
        controller = &root->AddComponent<VarnCharController>();
    }
};

}  // namespace

TEST(VarnCharController, ContactStatesChooseBetweenHoverHoldAndFall) {
    const float g = 9.81f * 0.02f;  // one step's fall under gravity
    // Two contacts lift the body at 0.1 m/s, and contact or near ground under both feet otherwise
    // stops it. A single 0 is enough to let it fall, whatever the other foot says, and then the
    // sideways speed is kept.
    struct Case {
        int a, b;
        bool gravity;
        Vec3 velocity;  // after one step from (1, 0, 0)
    } cases[] = {
        {2, 2, false, {0, 0.1f, 0}}, {2, 1, false, {0, 0, 0}}, {1, 2, false, {0, 0, 0}},
        {1, 1, false, {0, 0, 0}},    {0, 2, true, {1, -g, 0}}, {2, 0, true, {1, -g, 0}},
        {0, 0, true, {1, -g, 0}},
    };
    for (const Case& c : cases) {
        Grounded r;
        r.Step();
        // Gravity starts as the opposite of what is expected, so the check passes only if the
        // controller switched it.
        r.body->SetUseGravity(!c.gravity);
        r.body->SetVelocity({1, 0, 0});
        r.left->onGraund = c.a;
        r.right->onGraund = c.b;
        r.Step();
        EXPECT_EQ(r.body->useGravity(), c.gravity) << c.a << c.b;
        EXPECT_LT(glm::length(r.body->velocity() - c.velocity), 1e-3f)
            << c.a << c.b << ": (" << r.body->velocity().x << ", " << r.body->velocity().y << ")";
    }
}

TEST(VarnCharController, ReadsTheFirstTwoFeetOfItselfAndItsActiveChildren) {
    Grounded r("L");
    engine::SceneObject& child = r.w->CreateObject("Leg", r.root);
    auto& childFoot = child.AddComponent<game::FootPlacementData>();
    engine::SceneObject& hidden = r.w->CreateObject("Hidden", r.root);
    hidden.AddComponent<game::FootPlacementData>();
    // Switched off before the first step, so it is already inactive when the feet are collected.
    hidden.SetActive(false);
    r.Step();
    ASSERT_EQ(r.controller->foots.size(), 2u);
    EXPECT_EQ(r.controller->foots[0].get(), r.left);
    EXPECT_EQ(r.controller->foots[1].get(), &childFoot);
    r.left->onGraund = 2;
    childFoot.onGraund = 2;
    r.Step();
    EXPECT_FALSE(r.body->useGravity());
}

TEST(VarnCharController, OneFootIsNotEnoughToStandOn) {
    Grounded r("L");
    r.body->SetUseGravity(false);
    r.left->onGraund = 2;
    r.Step(3);
    // Gravity was off beforehand; treating the absent foot as state 0 would have switched it on.
    EXPECT_FALSE(r.body->useGravity()) << "left as it was";
    EXPECT_EQ(r.controller->foots.size(), 1u);
}

TEST(VarnCharController, RootMotionMovesAndTurnsTheCharacterTogether) {
    FootRig r("LR", false, kArcWalk);
    r.anim->applyRootMotion = false;
    auto& controller = r.root->AddComponent<VarnCharController>();
    r.Step();
    EXPECT_TRUE(r.anim->applyRootMotion) << "switched on at start";
    EXPECT_EQ(controller.m_Animator.get(), r.anim);
    EXPECT_FALSE(controller.m_Rigidbody);
    const Vec3 before = r.root->transform().position();
    const engine::Quat turnBefore = r.root->transform().rotation();
    // The animator's delta belongs to the frame just run, so the position from before that frame
    // plus one delta is the whole move. If the animator and the controller both applied it, the
    // distance would double.
    r.Step();
    EXPECT_LT(glm::length(r.root->transform().position() - (before + r.anim->deltaPosition())), 1e-6f)
        << "moved once, not twice";
    EXPECT_LT(math::Angle(r.root->transform().rotation(), turnBefore * r.anim->deltaRotation()), 1e-3f);

    // A quarter of a circle of radius 1 / (pi / 2) in a second.
    r.root->transform().SetPosition({0, 0, 0});
    r.root->transform().SetRotation(math::Identity());
    // 50 frames of 0.02 s are one second, a turn of 90 degrees. The circle's centre is at (r, 0,
    // 0) with r = 0.637, so the walk ends at (r, 0, r) facing +x; the tolerance allows for the arc
    // being walked in short straight steps.
    r.Step(50);
    const float radius = 2.0f / 3.1415927f;
    EXPECT_LT(glm::length(r.root->transform().position() - Vec3(radius, 0, radius)), 0.02f);
    EXPECT_LT(math::Angle(r.root->transform().rotation(), math::Euler(0, 90, 0)), 0.5f);
}
