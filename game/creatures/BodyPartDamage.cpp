/*
 * Splits a hit in two: the weighted damage joins the creature's running sum at once, while the
 * push stays in privForceVector until a physics step finds the body loose.
 */
#include "game/creatures/BodyPartDamage.h"

#include "engine/core/SceneObject.h"
#include "engine/data/Registry.h"
#include "engine/physics/RigidBody.h"
#include "game/creatures/CharLife.h"

namespace game {

REGISTER_COMPONENT(BodyPartDamage);

float BodyPartDamage::MultiplierFor(std::string_view partName) {
    if (partName == "spine" || partName == "hips" || partName == "chest") return 2;
    if (partName == "head") return 5;
    return 1;
}

void BodyPartDamage::OnStart() {
    rcharlife = GetComponentInParent<CharLife>();
    damageMult = MultiplierFor(sceneObject().name());
}

void BodyPartDamage::SetDamage(float vol, engine::Vec3 forceVector) {
    if (!rcharlife) return;
    // A hit of 10 on the head adds 50. Damage adds up, but a newer push replaces one still
    // waiting.
    rcharlife->damageSummari += damageMult * vol;
    privForceVector = forceVector;
}

void BodyPartDamage::OnPhysicsStep() {
    if (engine::math::Equal(privForceVector, engine::Vec3(0))) return;
    auto* body = GetComponent<engine::RigidBody>();
    // Leaving here keeps the push for a later step.
    if (!body || body->isKinematic()) return;
    body->AddForce(privForceVector, engine::ForceMode::Impulse);
    // Zero marks nothing waiting, so each push lands once.
    privForceVector = engine::Vec3(0);
}

}  // namespace game
