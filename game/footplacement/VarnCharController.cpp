/*
 * Turns the two feet's onGraund values into gravity and velocity for the body at each physics
 * step, while the root motion callback adds the animator's deltas to the transform. OnStart
 * gathers the feet and components both rely on.
 */
#include "game/footplacement/VarnCharController.h"

#include "engine/core/Transform.h"
#include "engine/data/Registry.h"

namespace game {

using engine::Vec3;

void VarnCharController::OnStart() {
    foots.clear();
    for (FootPlacementData* d : sceneObject().GetComponentsInChildren<FootPlacementData>()) foots.emplace_back(d);
    m_Animator = GetComponentInChildren<engine::Animator>();
    m_Rigidbody = GetComponent<engine::RigidBody>();
    if (m_Animator) m_Animator->applyRootMotion = true;
}

void VarnCharController::OnPhysicsStep() {
    // A character with fewer than two feet has nothing to stand on.
    if (!m_Rigidbody || foots.size() < 2 || !foots[0] || !foots[1]) return;
    const int a = foots[0]->onGraund;
    const int b = foots[1]->onGraund;
    // Contact on both feet (2 and 2) rises at kRiseSpeed; 2 and 1 holds still. A 0 on either foot
    // restores gravity and leaves the velocity alone.
    if (a != 0 && b != 0) {
        m_Rigidbody->SetUseGravity(false);
        m_Rigidbody->SetVelocity(a == 2 && b == 2 ? Vec3(0, kRiseSpeed, 0) : Vec3(0));
    } else {
        m_Rigidbody->SetUseGravity(true);
    }
}

void VarnCharController::OnRootMotion() {
    if (!m_Animator) return;
    engine::Transform& t = transform();
    t.SetPosition(t.position() + m_Animator->deltaPosition());
    t.SetRotation(t.rotation() * m_Animator->deltaRotation());
}

REGISTER_COMPONENT(VarnCharController);

}  // namespace game
