/*
 * Steers a creature from a wished direction. Move runs a fixed chain: smooth the wish, bring it
 * into the body's own space, probe the ground, turn, handle ground or air, fit the capsule, then
 * feed the animator. The order matters, since m_IsGrounded from the probe and m_Crouching from the
 * capsule step are read by the steps after them. OnRootMotion uses the same grounded flag to turn
 * the clip's travel into velocity. Knock-downs go through SetIsStandable, which also holds the
 * time before the body may rise.
 */
#include "game/creatures/ThirdPersonCharacterForKovra.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Layers.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/RigidBody.h"
#include "game/creatures/CreatureSounds.h"
#include "game/creatures/RagdollHelper.h"
#include "game/player/HumSimpleLife.h"

namespace game {

REGISTER_COMPONENT(ThirdPersonCharacterForKovra);

using engine::Vec3;

namespace {
constexpr float kGroundProbeLength = 1;     ///< metres below a point half a metre above the feet
constexpr float kMoveSmoothing = 3;         ///< 1/s: a third of a second to follow the brain
constexpr float kParameterDamping = 0.1f;   ///< seconds
constexpr uint32_t kDefaultLayerOnly = 1u << engine::layers::kDefault;
const Vec3 kProbeStart{0, 0.5f, 0};
constexpr size_t kBlowHitsReserved = 64;

}  // namespace

void ThirdPersonCharacterForKovra::Describe(engine::Fields<ThirdPersonCharacterForKovra>& f) {
    f.Field("m_MovingTurnSpeed", &ThirdPersonCharacterForKovra::m_MovingTurnSpeed);
    f.Field("m_StationaryTurnSpeed", &ThirdPersonCharacterForKovra::m_StationaryTurnSpeed);
    f.Field("m_JumpPower", &ThirdPersonCharacterForKovra::m_JumpPower);
    f.Field("m_GravityMultiplier", &ThirdPersonCharacterForKovra::m_GravityMultiplier);
    f.Field("m_RunCycleLegOffset", &ThirdPersonCharacterForKovra::m_RunCycleLegOffset);
    f.Field("m_MoveSpeedMultiplier", &ThirdPersonCharacterForKovra::m_MoveSpeedMultiplier);
    f.Field("m_AnimSpeedMultiplier", &ThirdPersonCharacterForKovra::m_AnimSpeedMultiplier);
    f.Field("m_GroundCheckDistance", &ThirdPersonCharacterForKovra::m_GroundCheckDistance);
    f.Field("m_ragdolThis", &ThirdPersonCharacterForKovra::m_ragdolThis);
    f.Field("attack", &ThirdPersonCharacterForKovra::attack);
    f.Field("_strangth", &ThirdPersonCharacterForKovra::_strangth);
    f.Method("MakeUdar", &ThirdPersonCharacterForKovra::MakeUdar);
}

void ThirdPersonCharacterForKovra::OnLoad() {
    aud = GetComponent<engine::AudioSource>();
    if (!m_ragdolThis) m_ragdolThis = GetComponent<RagdollHelper>();
    for (engine::Collider* c : sceneObject().GetComponentsInChildren<engine::Collider>())
        if (&c->sceneObject() != &sceneObject()) c->sceneObject().SetLayer(engine::layers::kLimbs);
    m_Animator = GetComponent<engine::Animator>();
    m_Rigidbody = GetComponent<engine::RigidBody>();
    m_Capsule = GetComponent<engine::CapsuleCollider>();
    if (m_Capsule) {
        m_CapsuleHeight = m_Capsule->height();
        m_CapsuleCenter = m_Capsule->center();
    }
    // Heading is set directly in ApplyExtraTurnRotation, so contacts must not spin or tip the
    // body.
    if (m_Rigidbody) m_Rigidbody->SetFreezeRotation(true);
    m_OrigGroundCheckDistance = m_GroundCheckDistance;
    // The blow's sweep may touch the limbs of a crowd round the player; room
    // for them all up front, so the first strikes of a fight do not allocate.
    blow_.reserve(kBlowHitsReserved);
}

void ThirdPersonCharacterForKovra::Move(Vec3 moveNew, bool crouch, bool jump) {
    ceilingKnown_ = false;
    // Closes part of the gap each frame: at a step of 0.02 s the factor is 0.06, so a wish of 1
    // from rest gives 0.06, then about 0.116. moveCur keeps this in world space between frames,
    // while move is the copy changed below.
    moveCur += (moveNew - moveCur) * engine::Time::Delta() * kMoveSmoothing;
    move = moveCur;
    // Any wish to move also asks a lying body to rise; until it is back under the animator, the
    // next line holds it still.
    if (glm::length(move) > 0) SetIsStandable(true, 1);
    if (m_ragdolThis && m_ragdolThis->state != RagdollHelper::RagdollState::animated) move = Vec3(0);
    if (glm::length(move) > 1) move = engine::math::Normalized(move);
    move = transform().InverseTransformDirection(move);
    CheckGroundStatus();
    move -= m_GroundNormal * glm::dot(move, m_GroundNormal);
    // Zero straight ahead, about 1.57 for a wish to the right. A zero wish gives zero too, so a
    // body at rest keeps its heading.
    m_TurnAmount = std::atan2(move.x, move.z);
    m_ForwardAmount = move.z;
    ApplyExtraTurnRotation();
    if (m_IsGrounded)
        HandleGroundedMovement(crouch, jump);
    else
        HandleAirborneMovement();
    ScaleCapsuleForCrouching(crouch);
    PreventStandingInLowHeadroom();
    UpdateAnimator();
}

// The ray starts half a metre above the feet and runs one metre, so ground up to half a metre
// below still counts and the body is snapped to it. Gravity is off while grounded, as it would
// pull against that snap.
void ThirdPersonCharacterForKovra::CheckGroundStatus() {
    const bool hit = engine::Physics::Raycast(transform().position() + kProbeStart, Vec3(0, -1, 0), ground_,
                                              kGroundProbeLength, kDefaultLayerOnly);
    if (hit) {
        transform().SetPosition(ground_.point);
        if (m_Rigidbody) m_Rigidbody->SetUseGravity(false);
        m_GroundNormal = ground_.normal;
        m_IsGrounded = true;
    } else {
        if (m_Rigidbody) m_Rigidbody->SetUseGravity(true);
        m_IsGrounded = false;
        m_GroundNormal = engine::math::kUp;
    }
    if (m_Animator) m_Animator->applyRootMotion = hit;
}

void ThirdPersonCharacterForKovra::ApplyExtraTurnRotation() {
    // With the defaults the rate is 180 standing, 270 at half forward and 360 at full.
    // m_TurnAmount is in radians, so a wish to the right while standing turns 1.57 * 180 * 0.02,
    // about 5.7 degrees, in 0.02 s.
    const float turnSpeed =
        m_StationaryTurnSpeed + (m_MovingTurnSpeed - m_StationaryTurnSpeed) * std::clamp(m_ForwardAmount, 0.0f, 1.0f);
    const float degrees = m_TurnAmount * turnSpeed * engine::Time::Delta();
    transform().SetRotation(transform().rotation() * engine::math::AngleAxis(degrees, engine::math::kUp));
}

void ThirdPersonCharacterForKovra::HandleGroundedMovement(bool crouch, bool jump) {
    if (crouch || !jump || !m_Animator || !m_Rigidbody) return;
    if (!m_Animator->GetCurrentStateInfo(0).IsName("Grounded")) return;
    const Vec3 v = m_Rigidbody->velocity();
    m_Rigidbody->SetVelocity(Vec3(v.x, m_JumpPower, v.z));
    // Clearing the flag makes the later steps of this Move treat the body as airborne, though the
    // probe found ground.
    m_IsGrounded = false;
    m_Animator->applyRootMotion = false;
}

void ThirdPersonCharacterForKovra::HandleAirborneMovement() {
    if (!m_Rigidbody) return;
    const Vec3 g = engine::Physics::gravity();
    m_Rigidbody->AddForce(g * m_GravityMultiplier - g, engine::ForceMode::Force);
}

// Sweeps a ball of half the capsule's radius up from the feet, using the standing height even
// while crouched: with height 1.8 and radius 0.3 the ball's centre goes from 0.15 to 1.8. The
// answer is reused for the same start point until the next Move clears it.
bool ThirdPersonCharacterForKovra::CeilingAbove() {
    if (!m_Capsule) return false;
    const float r = m_Capsule->radius() * k_Half;
    const Vec3 from = transform().position() + Vec3(0, r, 0);
    if (ceilingKnown_ && from == ceilingFrom_) return ceilingHit_;
    ceilingHit_ = engine::Physics::SphereCast(from, r, engine::math::kUp, ceiling_, m_CapsuleHeight - r,
                                              kDefaultLayerOnly);
    ceilingKnown_ = true;
    ceilingFrom_ = from;
    return ceilingHit_;
}

void ThirdPersonCharacterForKovra::ScaleCapsuleForCrouching(bool crouch) {
    if (m_IsGrounded && crouch) {
        // Without the m_Crouching test each crouched frame would halve the capsule again, from 1.8
        // to 0.9 to 0.45.
        if (m_Crouching || !m_Capsule) return;
        m_Capsule->SetHeight(m_Capsule->height() * k_Half);
        m_Capsule->SetCenter(m_Capsule->center() * k_Half);
        m_Crouching = true;
        return;
    }
    // With something overhead the body stays crouched although the wish has ended, and the capsule
    // keeps its size.
    if (CeilingAbove()) {
        m_Crouching = true;
        return;
    }
    if (m_Capsule) {
        m_Capsule->SetHeight(m_CapsuleHeight);
        m_Capsule->SetCenter(m_CapsuleCenter);
    }
    m_Crouching = false;
}

void ThirdPersonCharacterForKovra::PreventStandingInLowHeadroom() {
    if (!m_Crouching && CeilingAbove()) m_Crouching = true;
}

void ThirdPersonCharacterForKovra::UpdateAnimator() {
    if (!m_Animator) return;
    const float dt = engine::Time::Delta();
    m_Animator->SetFloat("Forward", m_ForwardAmount, kParameterDamping, dt);
    m_Animator->SetFloat("Turn", m_TurnAmount, kParameterDamping, dt);
    m_Animator->SetBool("Crouch", m_Crouching);
    m_Animator->SetBool("OnGround", m_IsGrounded);
    if (!m_IsGrounded && m_Rigidbody) m_Animator->SetFloat("Jump", m_Rigidbody->velocity().y);
    const float t = m_Animator->GetCurrentStateInfo(0).normalizedTime + m_RunCycleLegOffset;
    const float cycle = t - std::floor(t);
    // The fraction of the run cycle picks the leg: 2.4 loops plus an offset of 0.2 leaves 0.6, the
    // second half, so -1.
    const float leg = cycle < k_Half ? 1.0f : -1.0f;
    if (m_IsGrounded) m_Animator->SetFloat("JumpLeg", leg * m_ForwardAmount);
    m_Animator->speed = m_IsGrounded && glm::length(move) > 0 ? m_AnimSpeedMultiplier : 1.0f;
}

void ThirdPersonCharacterForKovra::OnRootMotion() {
    const float dt = engine::Time::Delta();
    if (!m_IsGrounded || dt <= 0 || !m_Animator || !m_Rigidbody) return;
    // Distance over time gives speed: 0.03 m in 0.02 s is 1.5 m/s. The vertical part stays the
    // body's own, so a clip does not cancel a fall.
    Vec3 v = m_Animator->deltaPosition() * m_MoveSpeedMultiplier / dt;
    v.y = m_Rigidbody->velocity().y;
    m_Rigidbody->SetVelocity(v);
}

// A knock-down restarts the wait, and a request to rise is ignored until it is over: knocked down
// at 10 s with autT 3, the body can rise from 13 s. autT has no effect when isSt is true.
void ThirdPersonCharacterForKovra::SetIsStandable(bool isSt, float autT) {
    const float now = engine::Time::Now();
    if (!isSt) {
        lastTimeRagdoled = now;
        autTime = autT;
        if (m_ragdolThis) m_ragdolThis->SetRagdolled(true);
        return;
    }
    if (now < lastTimeRagdoled + autTime) return;
    if (m_ragdolThis) m_ragdolThis->SetRagdolled(false);
}

void ThirdPersonCharacterForKovra::Attake(int type) {
    if (!m_Animator || (type != 0 && type != 1)) return;
    m_Animator->SetBool("KickHand", type == 1);
}

void ThirdPersonCharacterForKovra::MakeUdar() {
    PlayRandomClip(aud.get(), attack);
    const engine::Transform& t = transform();
    const Vec3 centre = t.position() + t.forward() * 0.5f + t.up() * 1.0f;
    const int n = engine::Physics::SphereCastAll(centre, 0.5f, engine::math::kUp, blow_);
    for (int i = 0; i < n; ++i)
        if (engine::Collider* c = blow_[i].collider.get())
            if (auto* life = c->sceneObject().GetComponent<HumSimpleLife>()) life->AddDamage(_strangth);
}

// The variable holding is the state before the switch, so the animator and m_gun take its opposite
// and m_gun_mulazh takes it as it was.
void ThirdPersonCharacterForKovra::TakeGun() {
    const bool holding = m_gun && m_gun->activeSelf();
    if (m_Animator) m_Animator->SetBool("MachineGunMode", !holding);
    if (m_gun) m_gun->SetActive(!holding);
    if (m_gun_mulazh) m_gun_mulazh->SetActive(holding);
}

}  // namespace game
