#include "game/player/HumAimatorController.h"

#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "engine/physics/RigidBody.h"
#include "game/player/HumPhysic.h"
#include "game/player/KickReach.h"
#include "game/player/HumWeaponContr.h"
#include "game/player/WeaponGun.h"
#include "game/progress/GameProgress.h"
#include "game/world/inventory/GameContentAsset.h"

namespace game {

namespace {
using K = Inventar::GOTypes;
constexpr int kGunCount = 4;  // 0 (hands empty) to 3

// A save first puts every gun away, so the slot holds all rounds as
// inventory counts.
void TakeAllGunsAway() {
    engine::World* world = engine::World::CurrentOrNull();
    if (!world) return;
    for (HumAimatorController* hac : world->scene().FindObjectsOfType<HumAimatorController>())
        hac->TakeGun(0);
}
const bool kLinked = (ProgressLinks::TakeGunsAway = &TakeAllGunsAway, true);
}  // namespace

void HumAimatorController::OnStart() {
    _weaponCtrl = GetComponent<HumWeaponContr>();
    antr = GetComponent<engine::Animator>();
    humPh = GetComponent<HumPhysic>();
    rgb = GetComponent<engine::RigidBody>();
    _inventar = GetComponent<Inventar>();
}

bool HumAimatorController::IsAimModeOn() const {
    return _weaponCtrl && _weaponCtrl->ObjInHands();
}

float HumAimatorController::NeedCharRotForAimAngle() const {
    return _weaponCtrl ? _weaponCtrl->NeedCharRotForAimAngle() : 0.0f;
}

engine::Animator* HumAimatorController::Antr() const {
    return antr.get();
}

bool HumAimatorController::CheckGunNumInInventer(int gunNum) const {
    if (gunNum == 0) return true;
    if (gunNum < 1 || gunNum >= kGunCount || !_inventar) return false;
    // Gun numbers 1..3 are the values of the gun kinds.
    return _inventar->allObjects().Contains(static_cast<K>(gunNum));
}

engine::SceneObject* HumAimatorController::GunTemplate(int gunNum) const {
    GameContentAsset& asset = GameContentAsset::Instance();
    switch (gunNum) {
        case 1: return asset.gunTypePistolet.get();
        case 2: return asset.gunTypeShotgun.get();
        case 3: return asset.gunTypeAutomat.get();
        default: return nullptr;
    }
}

void HumAimatorController::TakeGun(int gunNum) {
    if (!CheckGunNumInInventer(gunNum) || gunNum == _currentGunNum) return;
    if (_weaponCtrl) {
        _weaponCtrl->SetObjInHands(nullptr);
        _weaponCtrl->SetObjInHands(GunTemplate(gunNum));
    }
    _currentGunNum = gunNum;
    if (!antr) return;
    WeaponGun* held = _weaponCtrl ? _weaponCtrl->Gun() : nullptr;
    antr->SetInteger("doubleHandeMode", held ? (held->humeral ? 2 : 1) : 0);
}

void HumAimatorController::TakeNextGun() {
    int n = _currentGunNum + 1;
    // Bounded: 0 is always allowed, so the walk ends within one round.
    for (int tries = 0; tries < kGunCount; ++tries) {
        if (CheckGunNumInInventer(n)) {
            TakeGun(n);
            return;
        }
        n = n + 1 >= kGunCount ? 0 : n + 1;
        if (n == _currentGunNum) return;
    }
}

void HumAimatorController::MakeKick() {
    float now = engine::Time::Now();
    if (_nextKickTime > now) return;
    _nextKickTime = now + _intervalKickTime;
    if (!antr) return;
    antr->SetTrigger("Kick");
    _kickReachAtPress = KickReachCentre(transform());
    _kickPending = true;
}

void HumAimatorController::SetLookPoint(engine::Vec3 lp) {
    if (_weaponCtrl) _weaponCtrl->lookAtPoint = lp;
}

void HumAimatorController::SetFireBtn(bool isOn) {
    if (_weaponCtrl) _weaponCtrl->SetFireBtn(isOn);
}

void HumAimatorController::SetGroundContact(bool vol, engine::Vec3 velocity) {
    if (vol && !onGround && antr) antr->SetTrigger("landing");
    onGround = vol;
}

void HumAimatorController::OnPhysicsStep() {
    if (!antr) return;
    if (onGround) {
        antr->SetFloat("forward", inputParamForward);
        // The turning animation plays only when turning in place; the body
        // itself turns by HumPhysic in every case.
        bool inPlace = inputParamForward == 0 && std::abs(inputParamTurn) > 0.3f;
        antr->SetFloat("turn", inPlace ? inputParamTurn : 0.0f);
    }
    if (humPh) BlendAirborneLayer();
}

void HumAimatorController::BlendAirborneLayer() {
    // Fades in within a third of a second of leaving the ground and out
    // within a second of landing; a step may overshoot 0 or 1 by less than
    // one step's change, and the next step clamps it.
    float w = antr->GetLayerWeight(layerIndex);
    float step = humPh->AnimUpdateInterval();
    if (onGround) {
        if (w > 0)
            antr->SetLayerWeight(layerIndex, w - step);
        else if (w < 0)
            antr->SetLayerWeight(layerIndex, 0);
    } else {
        if (w < 1)
            antr->SetLayerWeight(layerIndex, w + step * speedWeightChange);
        else if (w > 1)
            antr->SetLayerWeight(layerIndex, 1);
    }
}

REGISTER_COMPONENT(HumAimatorController);

}  // namespace game
