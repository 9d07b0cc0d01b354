#include <gtest/gtest.h>

#include "engine/physics/CharacterJoint.h"
#include "tests/engine/physics/PhysicsTestUtil.h"

using namespace engine;
using namespace physics_test;

namespace {

/// Angle between the joint's twist axis on the hanging body and the
/// direction it had at rest (straight down), in degrees.
float SwingOf(const Transform& t) { return math::Angle(t.TransformDirection(Vec3(0, -1, 0)), Vec3(0, -1, 0)); }

}  // namespace

TEST(PhysicsJoints, TwoBodyChainHangsAndKeepsItsLimits) {
    testing_support::TestWorld w;
    SceneObject& top = Box(*w, "Top", Vec3(0, 3, 0), Vec3(0.4f, 1, 0.4f));
    top.AddComponent<RigidBody>().SetIsKinematic(true);
    SceneObject& arm = Box(*w, "Arm", Vec3(0, 2, 0), Vec3(0.3f, 1, 0.3f));
    auto& rb = arm.AddComponent<RigidBody>();
    auto& joint = arm.AddComponent<CharacterJoint>();
    joint.connectedBody = top.GetComponent<RigidBody>();
    joint.anchor = Vec3(0, 0.5f, 0);  // where the two boxes meet
    joint.axis = Vec3(0, -1, 0);
    joint.swingAxis = Vec3(1, 0, 0);
    joint.swing1Limit = 30;
    joint.swing2Limit = 30;
    joint.enableProjection = true;
    w.Frames(5);
    rb.AddForceAtPosition(Vec3(3, 0, 0), arm.transform().TransformPoint(Vec3(0, -0.5f, 0)), ForceMode::Impulse);
    float maxSwing = 0, maxGap = 0;
    for (int i = 0; i < 150; ++i) {
        w.Frames(1);
        maxSwing = std::max(maxSwing, SwingOf(arm.transform()));
        Vec3 anchorOnArm = arm.transform().TransformPoint(joint.anchor);
        maxGap = std::max(maxGap, glm::length(anchorOnArm - Vec3(0, 2.5f, 0)));
    }
    EXPECT_GT(maxSwing, 15.0f);  // the push did swing it
    EXPECT_LT(maxSwing, 30.0f + 1.0f);
    EXPECT_LT(maxGap, 0.05f);
    // Damped, it comes to hang straight under the top again.
    rb.SetAngularDrag(5);
    w.Frames(300);
    EXPECT_LT(SwingOf(arm.transform()), 3.0f);
    EXPECT_NEAR(arm.transform().position().y, 2.0f, 0.05f);
}

TEST(PhysicsJoints, JointToTheWorldHoldsABody) {
    testing_support::TestWorld w;
    SceneObject& lamp = Box(*w, "Lamp", Vec3(0, 5, 0), Vec3(0.2f));
    lamp.AddComponent<RigidBody>();
    auto& joint = lamp.AddComponent<CharacterJoint>();
    joint.anchor = Vec3(0, 1, 0);  // a metre above the lamp
    w.Frames(100);
    Vec3 hook = lamp.transform().TransformPoint(joint.anchor);
    EXPECT_NEAR(glm::length(hook - Vec3(0, 6, 0)), 0.0f, 0.05f);
    EXPECT_GT(lamp.transform().position().y, 4.8f);
}

namespace {

/// A creature's skeleton: a root with a capsule and a body, and a chain of
/// limbs, each with a body, a capsule and a joint to the limb above.
struct Skeleton {
    SceneObject* root;
    std::vector<SceneObject*> limbs;

    Skeleton(World& w, Vec3 at) {
        root = &w.CreateObject("Creature");
        root->transform().SetPosition(at);
        root->AddComponent<RigidBody>().SetFreezeRotation(true);
        Capsule(*root, 0.3f, 1.8f, Vec3(0, 0.9f, 0));
        SceneObject* parent = root;
        RigidBody* above = nullptr;
        for (int i = 0; i < 3; ++i) {
            SceneObject& limb = w.CreateObject("Limb" + std::to_string(i), parent);
            limb.SetLayer(layers::kLimbs);
            limb.transform().SetPosition(at + Vec3(0, 1.5f - 0.5f * i, 0));
            auto& rb = limb.AddComponent<RigidBody>();
            Capsule(limb, 0.1f, 0.45f);
            if (above) {
                auto& j = limb.AddComponent<CharacterJoint>();
                j.connectedBody = above;
                j.anchor = Vec3(0, 0.25f, 0);
                j.axis = Vec3(0, -1, 0);
            }
            above = &rb;
            parent = &limb;
            limbs.push_back(&limb);
        }
        SetKinematic(true);
    }

    /// The ragdoll switch: true = animated (limbs follow as kinematic
    /// triggers, the root capsule carries the body), false = ragdoll.
    void SetKinematic(bool animated) {
        for (SceneObject* l : limbs) {
            l->GetComponent<RigidBody>()->SetIsKinematic(animated);
            l->GetComponent<Collider>()->SetIsTrigger(animated);
        }
        root->GetComponent<Collider>()->SetEnabled(animated);
        auto* rb = root->GetComponent<RigidBody>();
        rb->SetIsKinematic(!animated);
        rb->SetUseGravity(animated);
        rb->SetVelocity(Vec3(0));
    }
};

}  // namespace

TEST(PhysicsJoints, RagdollSwitchFlipsAWholeSkeleton) {
    testing_support::TestWorld w;
    Floor(*w);
    Skeleton s(*w, Vec3(0, 0, 0));
    w.Frames(20);
    // Animated: the root stands on its capsule, the limbs stay where the animation puts them.
    EXPECT_NEAR(s.root->transform().position().y, 0.0f, 0.05f);
    EXPECT_NEAR(s.limbs[0]->transform().position().y, 1.5f, 0.06f);
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast(Vec3(0, 3, 0), Vec3(0, -1, 0), hit, 10, 1u << layers::kLimbs, true));
    EXPECT_TRUE(hit.collider->isTrigger());
    EXPECT_FALSE(Physics::Raycast(Vec3(0, 3, 0), Vec3(0, -1, 0), hit, 10, 1u << layers::kLimbs, false));

    s.SetKinematic(false);
    s.limbs[0]->GetComponent<RigidBody>()->AddForce(Vec3(2, 0, 0), ForceMode::VelocityChange);
    w.Frames(100);
    // Ragdolled: the limbs fell to the floor and are solid; the root hangs where it was.
    EXPECT_LT(s.limbs[0]->transform().position().y, 0.5f);
    EXPECT_GT(s.limbs[0]->transform().position().y, -0.05f);
    EXPECT_NEAR(s.root->transform().position().y, 0.0f, 1e-4f);
    for (SceneObject* l : s.limbs) EXPECT_FALSE(l->GetComponent<Collider>()->isTrigger());
    Vec3 top = s.limbs[0]->transform().position();
    EXPECT_TRUE(Physics::Raycast(top + Vec3(0, 2, 0), Vec3(0, -1, 0), hit, 10, 1u << layers::kLimbs, false));
    // Joints held the chain together.
    for (size_t i = 1; i < s.limbs.size(); ++i) {
        Vec3 a = s.limbs[i]->transform().TransformPoint(Vec3(0, 0.25f, 0));
        Vec3 b = s.limbs[i - 1]->transform().TransformPoint(Vec3(0, -0.25f, 0));
        EXPECT_LT(glm::length(a - b), 0.06f);
    }

    // Back to animated: the limbs are kinematic triggers again and do not fall.
    s.SetKinematic(true);
    Vec3 before = s.limbs[2]->transform().position();
    w.Frames(30);
    EXPECT_NEAR(glm::length(s.limbs[2]->transform().position() - before), 0.0f, 1e-3f);
    EXPECT_TRUE(s.limbs[2]->GetComponent<RigidBody>()->isKinematic());
}

TEST(PhysicsJoints, ProjectionPutsATornJointBack) {
    testing_support::TestWorld w;
    SceneObject& top = Box(*w, "Top", Vec3(0, 3, 0), Vec3(0.4f));
    top.AddComponent<RigidBody>().SetIsKinematic(true);
    SceneObject& arm = Box(*w, "Arm", Vec3(0, 2, 0), Vec3(0.3f, 1, 0.3f));
    arm.AddComponent<RigidBody>();
    auto& joint = arm.AddComponent<CharacterJoint>();
    joint.connectedBody = top.GetComponent<RigidBody>();
    joint.anchor = Vec3(0, 0.5f, 0);
    joint.enableProjection = true;
    joint.projectionDistance = 0.1f;
    w.Frames(2);
    arm.transform().SetPosition(Vec3(2, 2, 0));  // torn far out of place
    w.Frames(1);
    Vec3 anchor = arm.transform().TransformPoint(joint.anchor);
    EXPECT_LT(glm::length(anchor - Vec3(0, 2.5f, 0)), 0.1f + 1e-3f);
}

TEST(PhysicsJoints, TwistStaysBetweenItsLowAndHighLimits) {
    // Twisting about the joint's axis, each way: positive turns (about the
    // axis, left-handed) stop at the high limit, negative ones at the low one.
    struct Case {
        float torque;
        float expectMin, expectMax;
    };
    const Case cases[] = {{2000, -3, 63}, {-2000, -3, 5}};
    for (const Case& c : cases) {
        testing_support::TestWorld w;
        SceneObject& top = Box(*w, "Top", Vec3(0, 3, 0), Vec3(0.4f, 1, 0.4f));
        top.AddComponent<RigidBody>().SetIsKinematic(true);
        SceneObject& arm = Box(*w, "Arm", Vec3(0, 2, 0), Vec3(0.3f, 1, 0.3f));
        auto& rb = arm.AddComponent<RigidBody>();
        auto& j = arm.AddComponent<CharacterJoint>();
        j.connectedBody = top.GetComponent<RigidBody>();
        j.anchor = Vec3(0, 0.5f, 0);
        j.axis = Vec3(0, 1, 0);
        j.lowTwistLimit = 0;
        j.highTwistLimit = 60;
        j.swing1Limit = j.swing2Limit = 5;
        rb.SetAngularDrag(3);
        w.Frames(2);
        float lo = 999, hi = -999;
        for (int i = 0; i < 100; ++i) {
            rb.AddTorque(Vec3(0, c.torque, 0), ForceMode::Acceleration);
            w.Frames(1);
            float a = math::SignedAngle(Vec3(0, 0, 1), arm.transform().forward(), Vec3(0, 1, 0));
            lo = std::min(lo, a);
            hi = std::max(hi, a);
        }
        EXPECT_GE(lo, c.expectMin) << c.torque;
        EXPECT_LE(hi, c.expectMax) << c.torque;
        if (c.torque > 0) {
            EXPECT_GT(hi, 55.0f);
        }
    }
}

TEST(PhysicsJoints, AJointWhoseBodyGoesAwayLetsTheLimbGoWhereItIs) {
    struct Case {
        const char* name;
        void (*destroy)(SceneObject& box);
    };
    const Case cases[] = {
        {"its rigid body destroyed", [](SceneObject& box) { Destroy(*box.GetComponent<RigidBody>()); }},
        {"its object destroyed", [](SceneObject& box) { Destroy(box); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TestWorld w;
        SceneObject& box = Box(*w, "Box", Vec3(3, 3, 3), Vec3(0.4f));
        box.AddComponent<RigidBody>().SetIsKinematic(true);
        SceneObject& arm = Box(*w, "Arm", Vec3(3, 2, 3), Vec3(0.3f, 1, 0.3f));
        auto& rb = arm.AddComponent<RigidBody>();
        auto& joint = arm.AddComponent<CharacterJoint>();
        joint.connectedBody = box.GetComponent<RigidBody>();
        joint.anchor = Vec3(0, 0.7f, 0);  // between the two
        joint.enableProjection = true;
        w.Frames(10);
        const Vec3 at = arm.transform().position();
        EXPECT_LT(glm::length(at - Vec3(3, 2, 3)), 0.02f) << "held under the box";
        c.destroy(box);
        w.Frames(2);
        Vec3 moved = arm.transform().position() - at;
        EXPECT_LT(std::hypot(moved.x, moved.z), 1e-3f) << "not dragged sideways";
        EXPECT_LT(moved.y, 0.0f) << "falls on its own";
        EXPECT_GT(moved.y, -0.02f);
        // Free, not pinned to the world: half a second of free fall later.
        w.Frames(25);
        moved = arm.transform().position() - at;
        EXPECT_LT(std::hypot(moved.x, moved.z), 1e-3f);
        EXPECT_NEAR(moved.y, -0.5f * 9.81f * 0.54f * 0.54f, 0.1f);
        EXPECT_TRUE(rb.speed() > 4.0f);
    }
}

TEST(PhysicsJoints, ADeadRagdollLiesWhereItFell) {
    // A torso with a head, two arms and two legs jointed to it falls, comes
    // to rest, and then loses its body (a creature's death destroys it while
    // the limbs keep their joints): every limb stays where it lay.
    testing_support::TestWorld w;
    Floor(*w);
    const Vec3 at(5, 0, 4);
    SceneObject& corpse = w->CreateObject("Corpse");
    SceneObject& torso = Box(*w, "Torso", at + Vec3(0, 1.2f, 0), Vec3(0.4f, 0.6f, 0.25f), &corpse);
    torso.AddComponent<RigidBody>().SetMass(30);
    struct Limb {
        const char* name;
        Vec3 offset, size, anchor;
    };
    const Limb limbs[] = {
        {"Head", {0, 0.7f, 0}, {0.25f, 0.25f, 0.25f}, {0, -0.15f, 0}},
        {"ArmL", {-0.35f, 0.2f, 0}, {0.12f, 0.5f, 0.12f}, {0, 0.25f, 0}},
        {"ArmR", {0.35f, 0.2f, 0}, {0.12f, 0.5f, 0.12f}, {0, 0.25f, 0}},
        {"LegL", {-0.12f, -0.65f, 0}, {0.15f, 0.6f, 0.15f}, {0, 0.3f, 0}},
        {"LegR", {0.12f, -0.65f, 0}, {0.15f, 0.6f, 0.15f}, {0, 0.3f, 0}},
    };
    std::vector<SceneObject*> parts;
    for (const Limb& l : limbs) {
        SceneObject& o = Box(*w, l.name, torso.transform().position() + l.offset, l.size, &corpse);
        o.SetLayer(layers::kLimbs);
        o.AddComponent<RigidBody>().SetMass(4);
        auto& j = o.AddComponent<CharacterJoint>();
        j.connectedBody = torso.GetComponent<RigidBody>();
        j.anchor = l.anchor;
        j.axis = Vec3(0, 1, 0);
        j.enableProjection = true;
        parts.push_back(&o);
    }
    torso.GetComponent<RigidBody>()->AddForce(Vec3(1.5f, 0, 0.5f), ForceMode::VelocityChange);
    w.Frames(250);
    auto poses = [&] {
        std::vector<Vec3> out;
        for (SceneObject* p : parts) out.push_back(p->transform().position());
        return out;
    };
    const std::vector<Vec3> lying = poses();
    for (const Vec3& p : lying) EXPECT_LT(p.y, 0.2f) << "it fell";
    Destroy(*torso.GetComponent<RigidBody>());
    // Let go, a limb the joint held a little off the floor settles onto it.
    w.Frames(50);
    const std::vector<Vec3> settled = poses();
    w.Frames(100);
    for (size_t i = 0; i < parts.size(); ++i) {
        SCOPED_TRACE(parts[i]->name());
        EXPECT_LT(glm::length(settled[i] - lying[i]), 0.06f);
        EXPECT_LT(glm::length(parts[i]->transform().position() - settled[i]), 0.005f) << "and lies still";
    }
}
