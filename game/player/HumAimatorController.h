#pragma once
// HumAimatorController: the player's animation driver. It owns the player
// animator's parameters, the gun numbers and the switching between guns, the
// kick with its cool-down, the blending of the airborne layer and the
// landing signal. It moves nothing itself: the walk is the root motion of the
// animations it selects (HumPhysic).
//
// Gun numbers: 0 hands empty (always allowed), 1 pistol (needs Gun),
// 2 shotgun (Shotgun), 3 machine gun (Machinegun); templates from the
// content asset.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "game/world/inventory/Inventar.h"

namespace engine {
class Animator;
class RigidBody;
class SceneObject;
}  // namespace engine

namespace game {

class HumWeaponContr;
class HumPhysic;

class HumAimatorController : public engine::Behaviour {
public:
    float inputParamForward = 0;
    float inputParamTurn = 0;
    float inputParamJump = 0;
    engine::Ref<HumWeaponContr> _weaponCtrl;
    engine::Ref<engine::Animator> antr;
    engine::Ref<HumPhysic> humPh;
    engine::Ref<engine::RigidBody> rgb;
    engine::Ref<Inventar> _inventar;
    int _currentGunNum = 0;
    float _nextKickTime = 0;
    float _intervalKickTime = 1;
    bool onGround = true;

    /// The animator layer of the airborne animation.
    static constexpr int layerIndex = 1;
    /// How much faster the airborne layer blends in than out.
    static constexpr float speedWeightChange = 3.0f;

    void OnStart() override;
    void OnPhysicsStep() override;

    float InputParamForward() const { return inputParamForward; }
    void SetInputParamForward(float v) { inputParamForward = v; }
    float InputParamTurn() const { return inputParamTurn; }
    void SetInputParamTurn(float v) { inputParamTurn = v; }
    float InputParamJump() const { return inputParamJump; }
    void SetInputParamJump(float v) { inputParamJump = v; }
    /// Something is in the hands.
    bool IsAimModeOn() const;
    /// Degrees by which the aim lies beyond the spine's reach; 0 without a
    /// weapon holder.
    float NeedCharRotForAimAngle() const;
    engine::Animator* Antr() const;
    int CurrentGunNum() const { return _currentGunNum; }

    void TakeGun(int gunNum);
    /// Cycles 1 -> 2 -> 3 -> 0 -> 1, skipping guns that are not held.
    void TakeNextGun();
    bool CheckGunNumInInventer(int gunNum) const;
    /// Starts a kick unless the last one is still cooling down; a kick that
    /// starts remembers where its reach stood (see KickReach.h).
    void MakeKick();
    /// Where the reach of the kick now under way stood at its press, or null
    /// when no kick is waiting for its blow.
    const engine::Vec3* KickReachAtPress() const { return _kickPending ? &_kickReachAtPress : nullptr; }
    /// The kick's blow has been dealt (or missed): forget the press.
    void KickBlowDealt() { _kickPending = false; }
    void SetLookPoint(engine::Vec3 lp);
    void SetFireBtn(bool isOn);
    /// The ground contact of this physics step; `velocity` is not used.
    void SetGroundContact(bool vol, engine::Vec3 velocity);

private:
    engine::Vec3 _kickReachAtPress{0};
    bool _kickPending = false;

    engine::SceneObject* GunTemplate(int gunNum) const;
    void BlendAirborneLayer();
};

}  // namespace game
