/*
 * Fires the gun as a set of raycast pellets and plays the effects of each shot. OnStart finds the
 * muzzle and hangs the effect copies on it; after that the holder sets isPressed and calls
 * ManualFixedUpdate, which decides whether a shot is due. A shot uses one cartridge, splits power
 * among its pellets, and reports recoil to the holder. Each pellet that hits leaves a mark and
 * then either damages a receiver or throws sparks and pushes a rigid body. Effects are optional,
 * so a missing one is skipped without stopping the shot.
 */
#include "game/player/WeaponGun.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "game/creatures/IDamageble.h"
#include "game/player/HumWeaponContr.h"
#include "game/player/WeaponBuletStartPoint.h"
#include "game/world/inventory/GameContentAsset.h"

namespace game {

namespace {
constexpr float kTracerDistance = 10.0f;  // metres down the barrel the tracer starts
constexpr float kSparksDistance = 8.0f;
constexpr int kSparksPerHit = 3;
constexpr float kPushPerPower = 1.0f / 0.1f;  // impulse per point of power
}  // namespace

void WeaponGun::Describe(engine::Fields<WeaponGun>& f) {
    f.Field("power", &WeaponGun::power);
    f.Field("audioPitch", &WeaponGun::audioPitch);
    f.Field("coneAngle", &WeaponGun::coneAngle);
    f.Field("interval", &WeaponGun::interval);
    f.Field("automatic", &WeaponGun::automatic);
    f.Field("humeral", &WeaponGun::humeral);
    f.Field("_ammoType", &WeaponGun::_ammoType);
    // Listed as a method because ShowShot schedules it by CallLater.
    f.Method("SwitchOfFireEffect", &WeaponGun::SwitchOfFireEffect);
}

HumWeaponContr* WeaponGun::HumWeapCtrl() const {
    return humWeapCtrl.get();
}

void WeaponGun::SetHumWeapCtrl(HumWeaponContr* value) {
    humWeapCtrl = value;
}

void WeaponGun::OnStart() {
    // A wider cone throws more pellets: 3.7° adds 7.
    trassersCount += static_cast<int>(coneAngle * 2);
    // The muzzle must be found before SetUpEffects, since MakeMuzzleEffect returns null without it
    // and the gun would have no effects.
    auto* muzzle = GetComponentInChildren<WeaponBuletStartPoint>();
    gunBuletStart = muzzle ? &muzzle->transform() : nullptr;
    SetUpEffects();
}

// Places a copy `along` metres down the barrel as the muzzle's child, so it follows the gun.
// Returns null when there is no template or no muzzle.
engine::SceneObject* WeaponGun::MakeMuzzleEffect(engine::SceneObject* effectTemplate, float along) {
    if (!effectTemplate || !gunBuletStart) return nullptr;
    engine::SceneObject& copy = world().Instantiate(*effectTemplate, gunBuletStart.get());
    copy.transform().SetLocalPosition(engine::Vec3(0, 0, along));
    copy.transform().SetForward(gunBuletStart->forward());
    return &copy;
}

void WeaponGun::SetUpEffects() {
    GameContentAsset& asset = GameContentAsset::Instance();
    if (auto* tracer = MakeMuzzleEffect(asset.effectParticleTrasser.get(), kTracerDistance)) {
        particleTrasser = tracer->GetComponent<engine::ParticleSystem>();
        if (particleTrasser) {
            particleTrasser->shape.angle = coneAngle;
            // The emitter starts down the barrel, so its radius is the cone's width at that
            // distance: a 3.7° cone gives about 0.65 m.
            particleTrasser->shape.radius = std::tan(glm::radians(coneAngle)) * kTracerDistance;
        }
    }
    if (auto* sparks = MakeMuzzleEffect(asset.effectParticleSparksGround.get(), kSparksDistance))
        particleSparks = sparks->GetComponent<engine::ParticleSystem>();
    if (auto* flash = MakeMuzzleEffect(asset.effectStaticFireFlash.get(), 0)) {
        effectFire = flash;
        // Power 10 doubles the flash; power 20 would give 4 and is held at 3.
        flash->transform().SetLocalScale(flash->transform().localScale() *
                                         engine::math::Clamp(power / 5.0f, 0.1f, 3.0f));
    }
    if (auto* sound = MakeMuzzleEffect(asset.effectAudioPistolShoot.get(), 0)) {
        audShootSound = sound->GetComponent<engine::AudioSource>();
        if (audShootSound) audShootSound->pitch = audioPitch;
    }
    particleSparksTransform = particleSparks ? &particleSparks->transform() : nullptr;
}

// A press made during the interval stays set, so the shot leaves once the interval has passed
// unless the button is released first.
void WeaponGun::ManualFixedUpdate() {
    if (!isPressed) return;
    float now = engine::Time::Now();
    if (now <= nextPosibleShootTime) return;
    if (_patronesCount <= 0) return;
    --_patronesCount;

    // At least one pellet, which also keeps the divisions below from dividing by zero.
    const int n = std::max(trassersCount, 1);
    if (gunBuletStart) {
        // Impulse and damage are shared out, so more pellets don't make a stronger shot: power 8
        // over 8 pellets gives each an impulse of 10 and a damage of 1.
        engine::Vec3 push = gunBuletStart->forward() * (power * kPushPerPower / static_cast<float>(n));
        for (int i = 0; i < n; ++i) Pellet(PelletDirection(), push, power / static_cast<float>(n));
    }
    ShowShot();
    // A humeral gun passes on a fifth of the recoil: power 10 kicks by 2 instead of 10.
    if (humWeapCtrl) humWeapCtrl->AddWeaponKickSholder(humeral ? power / 5.0f : power);
    if (particleTrasser) particleTrasser->Emit(n);
    if (audShootSound) {
        // Stopped first so that rapid fire restarts the sound from its beginning.
        audShootSound->Stop();
        audShootSound->Play();
    }
    nextPosibleShootTime = now + interval;
    // A semi-automatic gun fires once per press.
    if (!automatic) isPressed = false;
}

// Needs a muzzle; ManualFixedUpdate checks it before calling. The two angles are drawn
// independently, so the spread is nearly square: at 3.7° both ways a pellet can stray about 5.2°.
engine::Vec3 WeaponGun::PelletDirection() const {
    const engine::Transform& muzzle = *gunBuletStart;
    engine::Vec3 d = muzzle.forward();
    d = engine::math::AngleAxis(engine::Random::Range(-coneAngle, coneAngle), muzzle.right()) * d;
    d = engine::math::AngleAxis(engine::Random::Range(-coneAngle, coneAngle), muzzle.up()) * d;
    return d;
}

void WeaponGun::Pellet(const engine::Vec3& direction, const engine::Vec3& push, float damage) {
    engine::RaycastHit hit;
    // A pellet that hits nothing within kRange leaves no trace.
    if (!engine::Physics::Raycast(gunBuletStart->position(), direction, hit, kRange)) return;
    if (particleSparksTransform) {
        // All pellets share one spark system, so it is moved to this hit before Emit is called
        // below.
        particleSparksTransform->SetPosition(hit.point);
        particleSparksTransform->SetForward(hit.normal);
    }
    // Done before the receiver test, so creatures and scenery both get a mark.
    LeaveMark(hit);
    engine::Collider* collider = hit.collider.get();
    if (!collider) return;
    if (auto* receiver = collider->GetComponent<IDamageble>()) {
        receiver->SetDamage(damage, push);
        // Blood instead of sparks, and no push: the receiver takes the force.
        if (auto* blood = GameContentAsset::Instance().effectOldParticleBloodSplash.get()) {
            // Its up turned to the normal: the turn that takes the world's up
            // there, made as it is placed rather than after.
            engine::SceneObject& splash =
                world().Instantiate(*blood, hit.point, engine::math::FromToRotation(engine::math::kUp, hit.normal));
            engine::Destroy(splash, kBloodLifetime);
        }
        return;
    }
    if (particleSparks) particleSparks->Emit(kSparksPerHit);
    if (engine::RigidBody* body = collider->attachedRigidBody())
        body->AddForceAtPosition(push, hit.point, engine::ForceMode::Impulse);
}

// Gives the mark a random orientation so that repeated hits look different, and destroys it after
// kMarkLifetime so that marks don't pile up.
void WeaponGun::LeaveMark(const engine::RaycastHit& hit) {
    engine::SceneObject* mark = GameContentAsset::Instance().effectDamagePointModel.get();
    if (!mark) return;
    // Drawn x, then y, then z, so a seeded run leaves the same marks.
    float x = static_cast<float>(engine::Random::Range(0, 360));
    float y = static_cast<float>(engine::Random::Range(0, 360));
    float z = static_cast<float>(engine::Random::Range(0, 360));
    engine::SceneObject& copy = world().Instantiate(*mark, hit.point, engine::math::Euler(x, y, z));
    // It moves with what it hit.
    if (engine::Transform* onto = hit.transform()) copy.transform().SetParent(onto, true);
    engine::Destroy(copy, kMarkLifetime);
}

void WeaponGun::ShowShot() {
    if (!effectFire) return;
    effectFire->SetActive(true);
    CallLater(&WeaponGun::SwitchOfFireEffect, kFlashTime);
}

// Hides the flash and spins it about its own forward axis while it is out of sight, so the next
// shot shows it at another angle.
void WeaponGun::SwitchOfFireEffect() {
    if (!effectFire) return;
    effectFire->SetActive(false);
    effectFire->transform().Rotate(engine::math::kForward, engine::Random::Range(0.0f, 360.0f),
                                   engine::Space::Self);
}

REGISTER_COMPONENT(WeaponGun);

}  // namespace game
