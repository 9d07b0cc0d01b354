#pragma once
// ThirdPersonCharacterForKovra: moves a creature's body. The brain calls
// Move once a frame with the direction it wants; this smooths the wish,
// turns the body toward it, keeps the body on the ground, feeds the
// animator's locomotion parameters and turns the animation's root motion
// into the body's velocity. It also carries the swing at the player (the
// attack clip calls MakeUdar at its hit frame), the knock-down switch and
// the two gun props.
//
// Scene data: the tuning values from m_MovingTurnSpeed to
// m_GroundCheckDistance, "m_ragdolThis", "attack": ["builtin/groan"],
// "_strangth".

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Physics.h"

namespace engine {
class Animator;
class AudioSource;
class CapsuleCollider;
class RigidBody;
template <class T>
class Fields;
}  // namespace engine

namespace game {

class RagdollHelper;

class ThirdPersonCharacterForKovra : public engine::Behaviour {
public:
    float m_MovingTurnSpeed = 360;
    float m_StationaryTurnSpeed = 180;
    float m_JumpPower = 12;
    float m_GravityMultiplier = 2;
    float m_RunCycleLegOffset = 0.2f;
    float m_MoveSpeedMultiplier = 1;
    float m_AnimSpeedMultiplier = 1;
    float m_GroundCheckDistance = 0.1f;
    engine::Ref<engine::RigidBody> m_Rigidbody;
    engine::Ref<engine::Animator> m_Animator;
    bool m_IsGrounded = false;
    float m_OrigGroundCheckDistance = 0;
    float m_TurnAmount = 0;
    float m_ForwardAmount = 0;
    engine::Vec3 m_GroundNormal{0};
    float m_CapsuleHeight = 0;
    engine::Vec3 m_CapsuleCenter{0};
    engine::Ref<engine::CapsuleCollider> m_Capsule;
    bool m_Crouching = false;
    engine::Ref<engine::SceneObject> m_gun;
    engine::Ref<engine::SceneObject> m_gun_mulazh;
    engine::Ref<RagdollHelper> m_ragdolThis;
    float lastTimeRagdoled = 0;
    float autTime = 1;
    std::vector<engine::AudioClipRef> attack;
    engine::Ref<engine::AudioSource> aud;
    float _strangth = 1;
    engine::Vec3 move{0};
    engine::Vec3 moveCur{0};

    static constexpr float k_Half = 0.5f;

    static void Describe(engine::Fields<ThirdPersonCharacterForKovra>& f);
    void OnLoad() override;
    void OnRootMotion() override;

    void Move(engine::Vec3 moveNew, bool crouch, bool jump);
    void SetIsStandable(bool isSt, float autT);
    void Attake(int type);
    void MakeUdar();
    void TakeGun();

private:
    void CheckGroundStatus();
    void ApplyExtraTurnRotation();
    void HandleGroundedMovement(bool crouch, bool jump);
    void HandleAirborneMovement();
    void ScaleCapsuleForCrouching(bool crouch);
    void PreventStandingInLowHeadroom();
    bool CeilingAbove();
    void UpdateAnimator();

    engine::RaycastHit ground_;
    engine::RaycastHit ceiling_;
    // The headroom answer of the move under way: both checks of one move
    // sweep from the same spot (past the own capsule, whatever its size).
    bool ceilingKnown_ = false;
    engine::Vec3 ceilingFrom_{0};
    bool ceilingHit_ = false;
    std::vector<engine::RaycastHit> blow_;
};

}  // namespace game
