/*
 * Lets the character drop on Space: its bodies stop being kinematic and the animator goes off in
 * the same frame, as it would otherwise go on posing limbs that physics now moves.
 */
#include "game/creatures/RagdollScript.h"

#include "engine/animation/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Registry.h"
#include "engine/input/Input.h"
#include "engine/physics/RigidBody.h"

namespace game {

REGISTER_COMPONENT(RagdollScript);

void RagdollScript::OnStart() { SetKinematic(true); }

void RagdollScript::OnFrame() {
    if (!engine::Input::GetKeyDown(engine::Key::Space)) return;
    SetKinematic(false);
    if (auto* animator = GetComponent<engine::Animator>()) animator->SetEnabled(false);
}

void RagdollScript::SetKinematic(bool newValue) {
    for (engine::RigidBody* body : sceneObject().GetComponentsInChildren<engine::RigidBody>())
        body->SetIsKinematic(newValue);
}

}  // namespace game
