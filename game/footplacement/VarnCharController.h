#pragma once
// Keeps an animated two-legged character with a rigid body on the ground
// from the contact states the foot placer writes. Root motion moves the
// character's transform directly; the body only chooses between falling and
// hovering: gravity is off while both feet see ground, and the body rises
// slowly while both are in contact, so it settles where the feet just reach.
//
// Each physics step reads the contacts of the latest IK pass, which ran in
// the previous frame.

#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/physics/RigidBody.h"
#include "game/footplacement/FootPlacementData.h"

namespace game {

class VarnCharController : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> m_Animator;
    engine::Ref<engine::RigidBody> m_Rigidbody;
    float graunDetectOffset = 1;
    /// The first two are the feet read; which is left does not matter.
    std::vector<engine::Ref<FootPlacementData>> foots;
    bool bothLegOnGrTrigger = false;

    /// Metres per second the body rises while both feet are in contact.
    static constexpr float kRiseSpeed = 0.1f;

    void OnStart() override;
    void OnPhysicsStep() override;
    void OnRootMotion() override;
};

}  // namespace game
