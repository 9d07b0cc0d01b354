/*
 * Measures a ragdoll from its transforms and collider shapes alone, without asking the physics for
 * contacts. Pins records where each joint sits while the pose is intact, and WidestGap later
 * compares the moved limbs with that record. LimbDepth gathers ground boxes and limbs once, then
 * each Look turns the limbs into balls and keeps the deepest reach seen so far.
 */
#include "tests/support/RagdollMeasure.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/RigidBody.h"

namespace testing_support {

using engine::Collider;
using engine::Vec3;

// Call this before the ragdoll moves: a gap already open here counts as zero later. The pins hold
// plain joint pointers, so the joints must outlive them.
std::vector<JointPin> Pins(engine::SceneObject& root) {
    std::vector<JointPin> pins;
    for (engine::CharacterJoint* j : root.GetComponentsInChildren<engine::CharacterJoint>()) {
        const engine::Transform& limb = j->sceneObject().transform();
        const engine::Transform& above = j->connectedBody->sceneObject().transform();
        pins.push_back({j, above.InverseTransformPoint(limb.TransformPoint(j->anchor))});
    }
    return pins;
}

float WidestGap(const std::vector<JointPin>& pins) {
    float gap = 0;
    for (const JointPin& p : pins) {
        const engine::Transform& limb = p.joint->sceneObject().transform();
        const engine::Transform& above = p.joint->connectedBody->sceneObject().transform();
        gap = std::max(gap, glm::length(limb.TransformPoint(p.joint->anchor) -
                                        above.TransformPoint(p.onConnected)));
    }
    return gap;
}

namespace {

struct Ball {
    Vec3 centre;
    float radius;
};

/// Balls that cover the collider closely enough for a depth: a capsule's
/// along its core, a box's corners.
void Cover(const Collider& col, std::vector<Ball>& out) {
    const Collider::LocalShape s = col.localShape();
    const engine::Transform& t = col.transform();
    const Vec3 scale = glm::abs(t.lossyScale());
    using Kind = Collider::LocalShape::Kind;
    switch (s.kind) {
        case Kind::Sphere:
            out.push_back(
                {t.TransformPoint(s.center), s.radius * std::max({scale.x, scale.y, scale.z})});
            return;
        case Kind::Capsule: {
            Vec3 half(0);
            // The core stops one radius short of each end: height 2 and radius 0.5 give 0.5, so
            // nine centres run from -0.5 to 0.5. A capsule no taller than its caps shrinks to one
            // point.
            half[s.direction] = std::max(s.height * 0.5f - s.radius, 0.0f);
            for (int i = 0; i <= 8; ++i)
                out.push_back(
                    {t.TransformPoint(s.center + half * (i / 4.0f - 1.0f)), s.radius * scale.x});
            return;
        }
        case Kind::Box:
            for (int i = 0; i < 8; ++i) {
                const Vec3 corner(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
                out.push_back({t.TransformPoint(s.center + corner * s.size), 0.0f});
            }
            return;
        case Kind::Mesh:
            return;
    }
}

}  // namespace

LimbDepth::LimbDepth(engine::Scene& scene, engine::SceneObject& ragdoll) {
    // Bounds are copied once, so boxes moved or added later go unnoticed.
    for (engine::BoxCollider* b : scene.FindObjectsOfType<engine::BoxCollider>())
        if (!b->attachedRigidBody() && !b->isTrigger())
            ground_.push_back({b->bounds().min(), b->bounds().max()});
    for (engine::RigidBody* b : ragdoll.GetComponentsInChildren<engine::RigidBody>())
        if (&b->sceneObject() != &ragdoll)
            if (Collider* c = b->GetComponent<Collider>()) limbs_.push_back(c);
}

void LimbDepth::Look() {
    std::vector<Ball> balls;
    for (Collider* c : limbs_) {
        balls.clear();
        Cover(*c, balls);
        for (const Ball& b : balls)
            for (const Box& g : ground_) {
                // How far the ball reaches into the box.
                const Vec3 nearest = glm::clamp(b.centre, g.lo, g.hi);
                float depth;
                // Clamping leaves a centre inside the box unchanged. Outside, a radius of 0.1 with
                // the centre 0.04 away gives 0.06; a negative result is clearance.
                if (nearest != b.centre) {
                    depth = b.radius - glm::length(b.centre - nearest);
                } else {
                    // Inside, the nearest face counts: 0.03 below the top with radius 0.1 gives
                    // 0.13.
                    const Vec3 in = glm::min(b.centre - g.lo, g.hi - b.centre);
                    depth = b.radius + std::min({in.x, in.y, in.z});
                }
                // A tie keeps the earlier look and limb.
                if (depth > deepest_) {
                    deepest_ = depth;
                    limb_ = c->sceneObject().name();
                    at_ = looks_;
                }
            }
    }
    ++looks_;
}

}  // namespace testing_support
