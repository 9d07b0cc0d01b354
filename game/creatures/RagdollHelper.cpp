/*
 * Moves a creature between animation and physics and back. SetRagdolled hands the limbs to
 * physics, then later takes them back, stores the lying pose and starts the get-up clip.
 * OnLateFrame blends from that stored pose to the animated one and returns the state to animated.
 * The state decides which requests are accepted, and setKinematic keeps the root's physics
 * opposite to the limbs'.
 */
#include "game/creatures/RagdollHelper.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace game {

REGISTER_COMPONENT(RagdollHelper);

using engine::HumanBone;
using engine::Vec3;

namespace {
constexpr float kRecentreDistance = 1.5f;  ///< metres between root and hips before the root follows
const Vec3 kRootAboveHips{0, 0.5f, 0};
}  // namespace

void RagdollHelper::Describe(engine::Fields<RagdollHelper>& f) {
    f.Field("ragdollToClipworkBlendTime", &RagdollHelper::ragdollToClipworkBlendTime);
}

void RagdollHelper::OnStart() {
    rgb = GetComponent<engine::RigidBody>();
    const Vec3 at = transform().position();
    // Switching to the animated setup lifts the root half a metre over the
    // hips and leaves the hips behind; putting only the root back would
    // carry the hips half a metre under it. Until the animator first poses
    // the rig (a frame with no physics step, or a creature knocked down in
    // the step it starts in) the body would sink into the ground, and a
    // ragdoll made then falls from under it.
    engine::Transform* hipsBody = HipsBody();
    const Vec3 hipsAt = hipsBody ? hipsBody->position() : Vec3(0);
    for (engine::CharacterJoint* j : sceneObject().GetComponentsInChildren<engine::CharacterJoint>()) {
        j->enableProjection = true;
        j->Refresh();
    }
    setKinematic(true);
    // Cleared first so that starting again does not list a part twice. The root is listed too if
    // it has a collider, which is why BlendLimbs skips it.
    bodyParts.clear();
    for (engine::Collider* c : sceneObject().GetComponentsInChildren<engine::Collider>())
        bodyParts.push_back(BodyPart{&c->transform(), Vec3(0), engine::math::Identity()});
    anim = GetComponent<engine::Animator>();
    if (anim) {
        anim->updateMode = engine::AnimatorUpdateMode::AnimatePhysics;
        hips = anim->GetBoneTransform(HumanBone::Hips);
    }
    // Root first, hips second: moving the root carries the hips along, so the reverse order would
    // shift them again.
    transform().SetPosition(at);
    if (hipsBody) hipsBody->SetPosition(hipsAt);
}

engine::Transform* RagdollHelper::HipsBody() {
    // Takes the second body found as the hips, so the root must have a body of its own and the
    // hips' body must come next in the hierarchy.
    const auto bodies = sceneObject().GetComponentsInChildren<engine::RigidBody>();
    return bodies.size() < 2 ? nullptr : &bodies[1]->transform();
}

void RagdollHelper::setKinematic(bool newValue) {
    const auto bodies = sceneObject().GetComponentsInChildren<engine::RigidBody>();
    // With no limb bodies there is no ragdoll, and the root is left as it is.
    if (bodies.size() < 2) return;
    engine::Transform& hipsBody = bodies[1]->transform();
    const Vec3 p = hipsBody.position();
    // With the hips at height 0.3 the root goes to 0.8; the hips are then put back because the
    // move carried them.
    transform().SetPosition(p + kRootAboveHips);
    hipsBody.SetPosition(p);
    for (engine::RigidBody* b : bodies) {
        if (&b->transform() == &transform()) continue;
        b->SetIsKinematic(newValue);
        // Animated limbs are triggers, so they can be hit without pushing anything; loose limbs
        // become solid and can rest on the ground.
        if (auto* c = b->GetComponent<engine::Collider>()) c->SetIsTrigger(newValue);
    }
    if (auto* own = GetComponent<engine::Collider>()) own->SetEnabled(newValue);
    if (auto* body = GetComponent<engine::RigidBody>()) {
        // The root does the opposite of the limbs. While they are loose it is kinematic and
        // weightless with its collider off, so it neither falls by itself nor blocks them.
        body->SetIsKinematic(!newValue);
        body->SetUseGravity(newValue);
        body->SetVelocity(Vec3(0));
    }
}

// Each request counts only from the opposite resting state. One to go limp during the get-up blend
// is ignored, so the caller must ask again once the state is animated.
void RagdollHelper::SetRagdolled(bool value) {
    if (value) {
        if (state != RagdollState::animated) return;
        setKinematic(false);
        // A running animator would write its pose over the one physics gives the limbs.
        if (anim) anim->SetEnabled(false);
        state = RagdollState::ragdolled;
        return;
    }
    if (state != RagdollState::ragdolled) return;
    setKinematic(true);
    ragdollingEndTime = engine::Time::Now();
    if (anim) {
        anim->SetEnabled(true);
        anim->updateMode = engine::AnimatorUpdateMode::Normal;
    }
    state = RagdollState::blendToAnim;
    // Comes after setKinematic, which moves the root and restores the hips, so the pose is read
    // from the rig as the blend will find it.
    CaptureLyingPose();
}

void RagdollHelper::CaptureLyingPose() {
    for (BodyPart& part : bodyParts) {
        if (!part.transform) continue;
        part.storedRotation = part.transform->rotation();
        part.storedPosition = part.transform->position();
    }
    ragdolledFeetPosition = FeetMidpoint();
    ragdolledHeadPosition = BonePosition(static_cast<int>(HumanBone::Head));
    ragdolledHipPosition = BonePosition(static_cast<int>(HumanBone::Hips));
    if (!anim) return;
    engine::Transform* hipsBone = anim->GetBoneTransform(HumanBone::Hips);
    // Hips whose forward axis points upward mean the creature lies on its back. Without a hips
    // bone the belly clip is chosen.
    const bool onBack = hipsBone && hipsBone->forward().y > 0;
    anim->SetBool(onBack ? "GetUpFromBack" : "GetUpFromBelly", true);
}

// Falls back to the root's position. If head and feet are all missing, the body's direction comes
// out as zero and TurnRootAlongBody leaves the rotation alone.
Vec3 RagdollHelper::BonePosition(int humanBone) const {
    engine::Transform* t = anim ? anim->GetBoneTransform(static_cast<HumanBone>(humanBone)) : nullptr;
    return t ? t->position() : transform().position();
}

Vec3 RagdollHelper::FeetMidpoint() const {
    return (BonePosition(static_cast<int>(HumanBone::LeftFoot)) + BonePosition(static_cast<int>(HumanBone::RightFoot))) *
           0.5f;
}

void RagdollHelper::OnLateFrame() {
    Recentre();
    if (anim) {
        // Cleared every late frame, so a get-up request does not linger and start the clip again.
        anim->SetBool("GetUpFromBelly", false);
        anim->SetBool("GetUpFromBack", false);
    }
    if (state != RagdollState::blendToAnim) return;
    const float now = engine::Time::Now();
    if (now <= ragdollingEndTime + clipworkToGetUpTransitionTime) TurnRootAlongBody();
    // Stays at 1 through the transition, then falls evenly to 0. With a transition of 0.1 seconds
    // and a blend time of 0.5, it is 0.5 at 0.35 seconds after the ragdoll ended.
    const float blend = std::clamp(
        1.0f - (now - ragdollingEndTime - clipworkToGetUpTransitionTime) / ragdollToClipworkBlendTime, 0.0f, 1.0f);
    BlendLimbs(blend);
    // The clamp yields exactly 0, so the comparison is reliable. Only from here on can the
    // creature be knocked down again.
    if (blend == 0) {
        if (anim) anim->updateMode = engine::AnimatorUpdateMode::AnimatePhysics;
        state = RagdollState::animated;
    }
}

// While the limbs are loose the root does not follow them by itself. This brings it to the hips
// once they are over 1.5 metres apart.
void RagdollHelper::Recentre() {
    if (state == RagdollState::animated || !hips) return;
    const float now = engine::Time::Now();
    if (now - lastUpdateTime <= intervalOfRootUpdate) return;
    const Vec3 hipsAt = hips->position();
    if (glm::length(transform().position() - hipsAt) <= kRecentreDistance) return;
    transform().SetPosition(hipsAt);
    hips->SetPosition(hipsAt);
    // Set only after a move, so the interval spaces out the moves, not the checks.
    lastUpdateTime = now;
}

// Turns the root until the animated body points the way the ragdoll lay, so the get-up clip starts
// along the body. Heights are dropped, leaving only the heading.
void RagdollHelper::TurnRootAlongBody() {
    if (rgb) rgb->SetVelocity(Vec3(0));
    Vec3 lying = ragdolledHeadPosition - ragdolledFeetPosition;
    lying.y = 0;
    Vec3 animated = BonePosition(static_cast<int>(HumanBone::Head)) - FeetMidpoint();
    animated.y = 0;
    // A body lying straight up and down has no direction to turn to.
    if (glm::dot(lying, lying) < 1e-8f || glm::dot(animated, animated) < 1e-8f) return;
    // If the animated body points along x and the lying one along z, this is a quarter turn.
    const engine::Quat turn =
        engine::math::FromToRotation(engine::math::Normalized(animated), engine::math::Normalized(lying));
    transform().SetRotation(transform().rotation() * turn);
}

// Mixes the pose the limbs have now with the stored one: 1 gives the lying pose, 0 leaves the
// animation untouched.
void RagdollHelper::BlendLimbs(float blend) {
    for (const BodyPart& part : bodyParts) {
        // The root is turned by TurnRootAlongBody; restoring its stored rotation would undo that.
        if (!part.transform || part.transform.get() == &transform()) continue;
        engine::Transform& t = *part.transform;
        if (part.transform.get() == hips.get()) {
            const Vec3 now = t.position();
            // Only the hips need a position, as the other limbs hang from them and follow by
            // rotation. Animated at height 1 and stored at 0.2, a blend of 0.5 puts them at 0.6.
            t.SetPosition(now + (part.storedPosition - now) * blend);
        }
        t.SetRotation(engine::math::Slerp(t.rotation(), part.storedRotation, blend));
    }
}

}  // namespace game
