#pragma once
// WeaponGun: the gun on a gun template. The player's weapon holder puts a
// copy into the right hand, loads it with the cartridges of its kind from the
// inventory, pulls its trigger and drives it once per physics step after the
// aim is applied (ManualFixedUpdate).
//
// For now the gun holds cartridges and a trigger only: it does not shoot yet
// (no pellets, effects or recoil), so ManualFixedUpdate does nothing. The
// tuning fields are already read from the templates.

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "game/world/inventory/Inventar.h"

namespace engine {
template <class T>
class Fields;
class ParticleSystem;
class AudioSource;
}  // namespace engine

namespace game {

class HumWeaponContr;

class WeaponGun : public engine::Behaviour {
public:
    float power = 5;
    float audioPitch = 1;
    float coneAngle = 0;
    float interval = 0.3f;
    bool automatic = false;
    bool humeral = false;
    Inventar::GOTypes _ammoType = Inventar::GOTypes::Gun_Ammo;
    int _patronesCount = 0;
    engine::Ref<engine::Transform> gunBuletStart;
    engine::Ref<engine::SceneObject> effectFire;
    engine::Ref<engine::ParticleSystem> particleTrasser;
    engine::Ref<engine::ParticleSystem> particleSparks;
    engine::Ref<engine::Transform> particleSparksTransform;
    engine::Ref<engine::AudioSource> audShootSound;
    engine::Ref<HumWeaponContr> humWeapCtrl;
    int trassersCount = 1;
    bool isPressed = false;
    float nextPosibleShootTime = 0;

    static void Describe(engine::Fields<WeaponGun>& f);

    Inventar::GOTypes AmmoType() const { return _ammoType; }
    int PatronesCount() const { return _patronesCount; }
    void SetPatronesCount(int value) { _patronesCount = value; }
    HumWeaponContr* HumWeapCtrl() const;
    void SetHumWeapCtrl(HumWeaponContr* value);

    /// Pulls (true) or releases (false) the trigger.
    void Switch(bool setOn) { isPressed = setOn; }
    /// The shot step, once per physics step from the holder.
    void ManualFixedUpdate() {}
};

}  // namespace game
