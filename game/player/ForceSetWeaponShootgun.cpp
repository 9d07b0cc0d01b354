/*
 * A repeating Work call finds the player's gun controller by tag, keeps it in _hac, and from then
 * on requests the shotgun at each call. Disabling and destroying share one release path.
 */
#include "game/player/ForceSetWeaponShootgun.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Registry.h"
#include "game/player/HumAimatorController.h"

namespace game {

namespace {
constexpr float kFirstDelay = 1.0f;
constexpr float kInterval = 0.5f;
}  // namespace

void ForceSetWeaponShootgun::Describe(engine::Fields<ForceSetWeaponShootgun>& f) {
    f.Method("Work", &ForceSetWeaponShootgun::Work);
}

void ForceSetWeaponShootgun::OnStart() {
    CallRepeating(&ForceSetWeaponShootgun::Work, kFirstDelay, kInterval);
}

void ForceSetWeaponShootgun::Work() {
    // The call that finds the player only stores the controller, so the first request comes at 1.5
    // s at the earliest.
    if (_hac) {
        _hac->TakeGun(kShotgun);
        return;
    }
    if (engine::SceneObject* player = sceneObject().scene().FindWithTag("Player"))
        _hac = player->GetComponent<HumAimatorController>();
}

void ForceSetWeaponShootgun::OnDisable() {
    Release();
}

void ForceSetWeaponShootgun::OnDestroy() {
    Release();
}

void ForceSetWeaponShootgun::Release() {
    // A second release changes nothing, because TakeGun returns early when gun 0 is already
    // current.
    if (_hac) _hac->TakeGun(0);
}

REGISTER_COMPONENT(ForceSetWeaponShootgun);

}  // namespace game
