/*
 * Runs a gate through the states in _state, mirrored into the saved status. Activation spends a
 * bomb and enters state 1, which shows the bomb object and schedules Detonate; Detonate enters
 * state 2 and then spawns the explosion. A load goes through the same SetState, so a gate saved
 * while ticking waits the full delay again, and one saved as destroyed loses its mesh and collider
 * without an explosion.
 */
#include "game/world/DestroyGateByBomb.h"

#include "engine/graphics/MeshFilter.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "engine/physics/MeshCollider.h"
#include "game/world/inventory/GameContentAsset.h"

namespace game {

using GOTypes = Inventar::GOTypes;

void DestroyGateByBomb::Describe(engine::Fields<DestroyGateByBomb>& f) {
    f.Base<InteractiveObject>();
    f.Field("_activateObjByDetonate", &DestroyGateByBomb::_activateObjByDetonate);
    f.Field("_explosion", &DestroyGateByBomb::_explosion);
    f.Field("_bomb", &DestroyGateByBomb::_bomb);
    f.Method("Detonate", &DestroyGateByBomb::Detonate);
}

void DestroyGateByBomb::SetState(int value) {
    _state = value;
    _status = value;
    if (value == 2) {
        if (_activateObjByDetonate) _activateObjByDetonate->SetActive(true);
        // The gate object stays (its status keeps being saved); only what makes
        // it visible and solid goes.
        if (auto* r = GetComponent<engine::MeshRenderer>()) world().Destroy(*r);
        if (auto* c = GetComponent<engine::MeshCollider>()) world().Destroy(*c);
        if (auto* f = GetComponent<engine::MeshFilter>()) world().Destroy(*f);
        if (_bomb) _bomb->SetActive(false);
    } else if (value == 1) {
        if (_bomb) _bomb->SetActive(true);
        CallLater(&DestroyGateByBomb::Detonate, kDetonateDelay);
    }
}

// Does not call the base, so a negative status leaves the gate in place: SetState stores it and
// does nothing more.
void DestroyGateByBomb::InitStatus(int status) {
    _status = status;
    SetState(status);
}

bool DestroyGateByBomb::CheckActivateByInventar(Inventar* inventar) {
    // While the bomb is showing at the gate, a second one is not offered.
    return Has(inventar, GOTypes::Bomb_with_a_clock) && !(_bomb && _bomb->activeSelf());
}

void DestroyGateByBomb::ActivateByInventar(Inventar* inventar) {
    // Tested again because the caller may not have asked CheckActivateByInventar first. A null
    // inventory also stops here, since Has returns false for it.
    if (!Has(inventar, GOTypes::Bomb_with_a_clock)) return;
    TakeOne(inventar, GOTypes::Bomb_with_a_clock);
    SetState(1);
}

engine::SpriteRef DestroyGateByBomb::GetIcon() {
    return GameContentAsset::Instance().iconDetonateBomb;
}

void DestroyGateByBomb::Detonate() {
    SetState(2);
    if (_explosion)
        world().Instantiate(*_explosion,
                            transform().position() + kExplosionHeight * engine::math::kUp,
                            transform().rotation());
}

REGISTER_COMPONENT(DestroyGateByBomb);

}  // namespace game
