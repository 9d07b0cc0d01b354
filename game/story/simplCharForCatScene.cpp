/*
 * Probes straight down from above the character at every physics step and lets the result choose
 * between two states: snapped to the ground with a kinematic body, or released to physics.
 */
#include "game/story/simplCharForCatScene.h"

#include "engine/core/Transform.h"
#include "engine/data/Registry.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"

namespace game {

void simplCharForCatScene::Describe(engine::Fields<simplCharForCatScene>&) {}

void simplCharForCatScene::OnPhysicsStep() {
    engine::RigidBody* body = GetComponent<engine::RigidBody>();
    engine::RaycastHit hit;
    // With the feet at height 2.0 the ray runs from 3.0 down to 1.9, so feet slightly sunk into
    // the ground still find it.
    const engine::Vec3 origin = transform().position() + engine::math::kUp * kProbeHeight;
    if (engine::Physics::Raycast(origin, engine::math::kDown, hit, kProbeLength)) {
        transform().SetPosition(hit.point);
        if (body) {
            // A kinematic body ignores velocity changes: stop it first.
            body->SetVelocity(engine::Vec3(0));
            body->SetIsKinematic(true);
        }
    } else if (body) {
        body->SetIsKinematic(false);
    }
}

REGISTER_COMPONENT(simplCharForCatScene);

}  // namespace game
