/*
 * Turns summed damage into lost life, knock-downs and death. Body parts and SetDamage only add to
 * damageSummari; the physics step passes the sum to DamageCalc and clears it, so several hits
 * count as one. DamageCalc then picks between a knock-down, an undead creature's refill and Die.
 */
#include "game/creatures/CharLife.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/creatures/AIChar.h"
#include "game/creatures/BodyPartDamage.h"
#include "game/creatures/CreatureSounds.h"
#include "game/creatures/RagdollHelper.h"
#include "game/creatures/ThirdPersonCharacterForKovra.h"

namespace game {

REGISTER_COMPONENT(CharLife);

namespace {
constexpr float kFallenOutOfWorld = -1000;
}

void CharLife::Describe(engine::Fields<CharLife>& f) {
    f.Field("lifes", &CharLife::lifes);
    f.Field("death", &CharLife::death);
    f.Field("_undead", &CharLife::_undead);
}

void CharLife::OnStart() {
    // A tenth of the starting life uses up full stability: with 100 life, a hit of 5 takes
    // stability from 1 to 0.5. It is set once, so later changes to life do not move it.
    _ragdoledDamag = lifes / 10;
    aud = GetComponent<engine::AudioSource>();
    const engine::Transform* own = &transform();
    for (engine::Collider* c : sceneObject().GetComponentsInChildren<engine::Collider>()) {
        engine::SceneObject& part = c->sceneObject();
        // The root's own collider gets no receiver, and a part that already has one keeps it, so
        // no hit counts twice.
        if (&part.transform() == own || part.GetComponent<BodyPartDamage>()) continue;
        part.AddComponent<BodyPartDamage>();
    }
}

void CharLife::SetDamage(float v) { damageSummari += v; }

void CharLife::OnPhysicsStep() {
    if (damageSummari > 0) {
        DamageCalc(damageSummari);
        damageSummari = 0;
    }
    // Stability returns at 1 per second: from 0.4 it is full after 0.6 seconds.
    if (stanable < 1) stanable = std::clamp(stanable + engine::Time::Delta(), 0.0f, 1.0f);
    // Clamped here too: a hit worth many times the knock-down damage must not
    // leave stability below 0 when the step ends.
    stanable = std::clamp(stanable, 0.0f, 1.0f);
    if (transform().position().y < kFallenOutOfWorld) engine::Destroy(sceneObject());
}

void CharLife::DamageCalc(float v) {
    lifes -= v;
    stanable -= v / _ragdoledDamag;
    auto* character = GetComponent<ThirdPersonCharacterForKovra>();
    // Die destroys the locomotion, so once it is gone further hits on the body stop here and do
    // not start a second death.
    if (!character) return;
    RagdollHelper* ragdoll = character->m_ragdolThis.get();
    const bool lying = ragdoll && ragdoll->ragdolled();
    if (stanable <= 0 || lifes <= 0) {
        if (!lying) PlayRandomClip(aud.get(), death);
        // An undead creature never reaches Die: it is put down with a time of 60 to 120, even if
        // already lying, and its life is refilled.
        if (_undead && lifes <= 0) {
            character->SetIsStandable(false, 60 + 60 * engine::Random::Value());
            lifes = 500;
            return;
        }
        // A creature already on the ground does not have its time, 3 to 8, drawn again.
        if (!lying) character->SetIsStandable(false, 3 + 5 * engine::Random::Value());
    }
    if (lifes <= 0 && !_undead) Die();
}

// Strips only the root's components; the limbs keep their bodies and colliders, so the ragdoll
// stays until the whole object goes.
void CharLife::Die() {
    if (auto* capsule = GetComponent<engine::Collider>()) capsule->SetEnabled(false);
    if (auto* brain = GetComponent<AIChar>()) engine::Destroy(*brain);
    if (auto* character = GetComponent<ThirdPersonCharacterForKovra>()) engine::Destroy(*character);
    if (auto* animator = GetComponent<engine::Animator>()) animator->SetEnabled(false);
    if (auto* body = GetComponent<engine::RigidBody>()) engine::Destroy(*body);
    engine::Destroy(sceneObject(), kBodyLingers);
}

}  // namespace game
