/*
 * Keeps a held object on the right hand bone and steers the skeleton so that its muzzle follows
 * the look point. Taking an object sets objInHands, gun and gunBuletStart together, and the aim
 * step idles while the object or its muzzle is missing. OnIK moves just the head.
 * AfterAnimationUpdate applies the two stored angles, measures the error left at the muzzle,
 * corrects the angles for the next step and then runs the gun's shot step. A shot calls back into
 * AddWeaponKickSholder, which disturbs those same angles, so the aim loop also recovers from
 * recoil.
 */
#include "game/player/HumWeaponContr.h"

#include "engine/animation/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "game/player/WeaponBuletStartPoint.h"
#include "game/player/WeaponGun.h"

namespace game {

namespace {
constexpr float kNoPoint = 0.00001f;  // shorter than this: the zero vector, no look point
constexpr float kSnapAfter = 1.0f;    // seconds without an IK pass after which the head snaps
constexpr float kLookFollow = 10.0f;  // share of the gap the head closes per second
constexpr float kAimGain = 10.0f;     // degrees per unit of the muzzle's aim error
constexpr float kShoulderLimit = 75.0f;
constexpr float kSpineLimit = 90.0f;
}  // namespace

// Without an animator the bone references stay null, so every later use of a bone or of antr tests
// it first.
void HumWeaponContr::OnLoad() {
    _inventar = GetComponent<Inventar>();
    antr = GetComponent<engine::Animator>();
    if (!antr) return;
    leftShoulder = antr->GetBoneTransform(engine::HumanBone::LeftShoulder);
    rightShoulder = antr->GetBoneTransform(engine::HumanBone::RightShoulder);
    spine = antr->GetBoneTransform(engine::HumanBone::Spine);
    rightHandBone = antr->GetBoneTransform(engine::HumanBone::RightHand);
    headBone = antr->GetBoneTransform(engine::HumanBone::Head);
}

WeaponGun* HumWeaponContr::Gun() const {
    return gun.get();
}

void HumWeaponContr::SetObjInHands(engine::SceneObject* obj) {
    if (obj)
        Take(*obj);
    else
        PutAway();
}

void HumWeaponContr::PutAway() {
    if (objInHands) {
        // The gun must still exist here: its remaining rounds go back to the inventory before the
        // object is destroyed.
        if (gun && _inventar) _inventar->AddObjects(gun->AmmoType(), gun->PatronesCount());
        engine::Destroy(*objInHands);
    }
    gunBuletStart = nullptr;
    gun = nullptr;
    objInHands = nullptr;
}

void HumWeaponContr::Take(engine::SceneObject& obj) {
    engine::World& world = this->world();
    // A template lives outside the running scene: it is copied, and only a
    // copy is loaded from the inventory.
    bool fromTemplate = &obj.scene() != &world.scene();
    engine::SceneObject& held = fromTemplate ? world.Instantiate(obj) : obj;
    objInHands = &held;
    if (rightHandBone) {
        held.transform().SetParent(rightHandBone.get());
        held.transform().SetRotation(rightHandBone->rotation());
        held.transform().SetPosition(rightHandBone->position());
    }
    // An object without a muzzle marker can still be held, but it is never aimed.
    auto* muzzle = held.GetComponentInChildren<WeaponBuletStartPoint>(true);
    gunBuletStart = muzzle ? &muzzle->transform() : nullptr;
    gun = held.GetComponent<WeaponGun>();
    if (!gun) return;
    if (fromTemplate && _inventar) {
        if (const int* count = _inventar->allObjects().Find(gun->AmmoType())) {
            // Copied out before AddObjects changes the stored count: with 24 rounds in the
            // inventory the gun gets 24 and the inventory drops to 0.
            int rounds = *count;
            gun->SetPatronesCount(rounds);
            _inventar->AddObjects(gun->AmmoType(), -rounds);
        }
    }
    gun->SetHumWeapCtrl(this);
}

void HumWeaponContr::SetFireBtn(bool isOn) {
    if (gun) gun->isPressed = isOn;
}

void HumWeaponContr::OnIK(int layer) {
    float now = engine::Time::Now();
    if (glm::length(lookAtPoint) >= kNoPoint && antr) {
        // The head snaps on the first look point, on the first pass and after a long gap;
        // otherwise it closes part of the distance, a fifth of it for a pass 0.02 s after the
        // last.
        bool fresh = glm::length(_curLookAtPoint) < kNoPoint || _prevAnimatorIKTime < 0 ||
                     now - _prevAnimatorIKTime > kSnapAfter;
        if (fresh) {
            _curLookAtPoint = lookAtPoint;
        } else {
            // Not limited to 1: a long pass overshoots, as the head's sweep does.
            float t = now - _prevAnimatorIKTime;
            _curLookAtPoint = _curLookAtPoint + (lookAtPoint - _curLookAtPoint) * (t * kLookFollow);
        }
        antr->SetLookAtPosition(_curLookAtPoint);
        antr->SetLookAtWeight(1);
    }
    // Stamped even when there is no look point, so the gap measures time between passes, not time
    // between look points.
    _prevAnimatorIKTime = now;
}

void HumWeaponContr::AfterAnimationUpdate() {
    if (!objInHands || !gunBuletStart) {
        // Cleared so that an old request doesn't keep turning the body once nothing is aimed.
        needCharRotForAimAngle = 0;
        return;
    }
    // Last step's angles go onto the pose the animation has just made.
    TurnBothSholder(anglShulderRotCof);
    TurnSpine(anglSpineRotCof);
    engine::Vec3 d = engine::math::Normalized(gunBuletStart->InverseTransformPoint(lookAtPoint));
    // A look point above the muzzle gives a positive d.y, and a smaller angle raises the arms: 5°
    // with d.y at 0.2 becomes 3°.
    anglShulderRotCof = engine::math::Clamp(anglShulderRotCof - d.y * kAimGain, -kShoulderLimit, kShoulderLimit);
    float s = anglSpineRotCof + d.x * kAimGain;
    // The excess is taken before the clamp: a spine at 85° with d.x at 0.8 gives s = 93, so the
    // body is asked for 3° and the spine stays at 90°.
    needCharRotForAimAngle = s > kSpineLimit ? s - kSpineLimit : s < -kSpineLimit ? s + kSpineLimit : 0.0f;
    anglSpineRotCof = engine::math::Clamp(s, -kSpineLimit, kSpineLimit);
    if (gun) gun->ManualFixedUpdate();
}

void HumWeaponContr::TurnBothSholder(float angle) {
    engine::Vec3 axis = transform().right();
    if (rightShoulder) rightShoulder->Rotate(axis, angle, engine::Space::World);
    if (leftShoulder) leftShoulder->Rotate(axis, angle, engine::Space::World);
}

void HumWeaponContr::TurnSpine(float angle) {
    engine::Vec3 axis = transform().up();
    if (spine) spine->Rotate(axis, angle, engine::Space::World);
    if (headBone) headBone->Rotate(axis, -angle, engine::Space::World);
}

// Runs inside the gun's shot step, after the clamps, so the kick first shows in the next step.
// Subtracting lifts the arms, while the sideways part is random.
void HumWeaponContr::AddWeaponKickSholder(float power) {
    anglShulderRotCof -= power;
    anglSpineRotCof -= engine::Random::Range(-power, power);
}

REGISTER_COMPONENT(HumWeaponContr);

}  // namespace game
