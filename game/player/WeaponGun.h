#pragma once
// WeaponGun: the gun on a gun template. The player's weapon holder puts a
// copy into the right hand, loads it with the cartridges of its kind from the
// inventory, pulls its trigger and drives it once per physics step after the
// aim is applied (ManualFixedUpdate), so a shot leaves where the gun points.
//
// A shot spends one cartridge and casts one ray per pellet inside the spread
// cone. A pellet that hits a receiver hurts it and bleeds; any other hit
// throws sparks and pushes a loose body. The push always follows the barrel,
// not the pellet. The four effects of a gun (tracer, sparks, flash, sound)
// are made once at start under the muzzle and reused; bullet marks and blood
// are made per hit and go by timer.
//
// Scene data: {"type": "WeaponGun", "power": 20, "audioPitch": 0.8,
//   "coneAngle": 3.7, "interval": 0.8, "automatic": false, "humeral": true,
//   "_ammoType": "Shotgun_Ammo"}

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "game/world/inventory/Inventar.h"

namespace engine {
template <class T>
class Fields;
class ParticleSystem;
class AudioSource;
struct RaycastHit;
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

    /// Metres a pellet flies.
    static constexpr float kRange = 200.0f;
    /// Seconds a bullet mark and a blood splash stay.
    static constexpr float kMarkLifetime = 20.0f;
    static constexpr float kBloodLifetime = 2.0f;
    /// Seconds the muzzle flash shows.
    static constexpr float kFlashTime = 0.05f;

    static void Describe(engine::Fields<WeaponGun>& f);

    void OnStart() override;

    Inventar::GOTypes AmmoType() const { return _ammoType; }
    int PatronesCount() const { return _patronesCount; }
    void SetPatronesCount(int value) { _patronesCount = value; }
    HumWeaponContr* HumWeapCtrl() const;
    void SetHumWeapCtrl(HumWeaponContr* value);

    /// Pulls (true) or releases (false) the trigger.
    void Switch(bool setOn) { isPressed = setOn; }
    /// The shot step, at most once per physics step, from the holder.
    void ManualFixedUpdate();
    /// Hides the muzzle flash and turns it for the next shot.
    void SwitchOfFireEffect();

private:
    /// A copy of an effect template under the muzzle, `along` metres down
    /// the barrel, facing along it; null without the template or the muzzle.
    engine::SceneObject* MakeMuzzleEffect(engine::SceneObject* effectTemplate, float along);
    void SetUpEffects();
    engine::Vec3 PelletDirection() const;
    void Pellet(const engine::Vec3& direction, const engine::Vec3& push, float damage);
    void LeaveMark(const engine::RaycastHit& hit);
    void ShowShot();
};

}  // namespace game
