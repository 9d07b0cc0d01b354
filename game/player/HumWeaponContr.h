#pragma once
// HumWeaponContr: holds the object in the player's right hand and aims.
//
// Taking a gun template into the hands copies it onto the hand bone and
// moves every cartridge of its kind from the inventory into it; emptying
// the hands moves what is left back and destroys the object (a gun that was
// already a scene object brings no cartridges in, but still takes its own
// out). During the IK pass the head looks at a smoothed look point; once per
// physics step, after the animation posed the skeleton, the shoulders pitch
// and the spine twists by angles that a feedback loop moves (at most 10° a
// step) until the muzzle points at the look point, and the gun then gets its
// shot step, so a shot leaves as aimed. What the spine cannot reach (beyond
// ±90°) is reported so the body turns instead.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "game/world/inventory/Inventar.h"

namespace engine {
class Animator;
}

namespace game {

class WeaponGun;

class HumWeaponContr : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> leftShoulder;
    engine::Ref<engine::Transform> rightShoulder;
    engine::Ref<engine::Transform> rightHandBone;
    engine::Ref<engine::Transform> headBone;
    engine::Ref<engine::Transform> spine;
    /// The zero vector: no look point.
    engine::Vec3 lookAtPoint{0};
    engine::Ref<engine::Transform> gunBuletStart;
    engine::Ref<WeaponGun> gun;
    engine::Ref<engine::SceneObject> objInHands;
    engine::Ref<engine::Animator> antr;
    engine::Ref<Inventar> _inventar;
    float needCharRotForAimAngle = 0;
    engine::Vec3 _curLookAtPoint{0};
    float _prevAnimatorIKTime = -1;
    /// Degrees, kept within ±75 by the aim update.
    float anglShulderRotCof = 0;
    /// Degrees, kept within ±90 by the aim update.
    float anglSpineRotCof = 0;

    void OnLoad() override;
    void OnIK(int layer) override;

    WeaponGun* Gun() const;
    engine::SceneObject* ObjInHands() const { return objInHands.get(); }
    /// Null puts the object in the hands away; an object takes it (callers
    /// empty the hands first).
    void SetObjInHands(engine::SceneObject* obj);
    float NeedCharRotForAimAngle() const { return needCharRotForAimAngle; }

    void SetLookPoint(engine::Vec3 lp) { lookAtPoint = lp; }
    void SetFireBtn(bool isOn);
    /// The aim and shot step: late in a frame, at most once per physics step.
    void AfterAnimationUpdate();
    /// Pitches both arms about the player's right axis (positive: down).
    void TurnBothSholder(float angle);
    /// Twists the spine about the player's up axis and turns the head back.
    void TurnSpine(float angle);
    /// Recoil of a shot.
    void AddWeaponKickSholder(float power);

private:
    void PutAway();
    void Take(engine::SceneObject& obj);
};

}  // namespace game
