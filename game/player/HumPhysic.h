#pragma once
// HumPhysic: moves the player. On the ground the animation's root motion
// becomes the body's velocity; in the air its own gravity (any direction and
// strength) accelerates it. The pivot between the feet is kept on the ground
// by measuring the distance along the gravity direction and moving toward it
// at a limited speed, and the body turns about its own up axis by the turn
// input (one unit: 180° a second).
//
// Timing: the animator is evaluated inside the physics step, so one step runs
// the physics-step hooks (this refreshes the step length, the animation
// driver writes its parameters, gravity zones set the gravity), then the
// animator with OnRootMotion (the step below), then the IK pass, then the
// simulation, which moves the body by the velocity set here. Late in the next
// frame the weapon holder's aim update runs once.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {
class Animator;
class RigidBody;
class CapsuleCollider;
}  // namespace engine

namespace game {

class HumWeaponContr;
class HumAimatorController;
class FootIKPosition;

class HumPhysic : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> antr;
    engine::Vec3 gravity{0};
    engine::Vec3 gravityNormal{0, -1, 0};
    float gravityMagnit = 9;
    float checkGraundStartPosYCompensation = 0.7f;
    float distToGround = 1;
    engine::Ref<engine::RigidBody> rgb;
    engine::Ref<engine::CapsuleCollider> cldr;
    engine::Ref<HumWeaponContr> weaponCtrl;
    engine::Ref<HumAimatorController> humAntCtrl;
    engine::Ref<FootIKPosition> fIKpos;
    float animUpdateInterval = 0;
    float lastFixedTime = 0;
    int _initStepsAnim = 3;
    engine::Vec3 prevVelocity{0};
    bool isOnGround = false;
    float newYAngle = 10;
    float yAngle = 10;

    /// A measured distance above this (metres) is in the air.
    static constexpr float graundContactInterval = 0.5f;
    static constexpr float graundMagnitSpeed = 1.0f;

    void OnStart() override;
    void OnPhysicsStep() override;
    void OnRootMotion() override;
    void OnLateFrame() override;

    engine::Vec3 Gravity() const { return gravity; }
    /// Also sets the normal (zero for a zero vector) and the magnitude.
    void SetGravity(engine::Vec3 value);
    engine::Vec3 GravityNormal() const { return gravityNormal; }
    float GravityMagnit() const { return gravityMagnit; }
    float CheckGraundStartPosYCompensation() const { return checkGraundStartPosYCompensation; }
    float DistToGround() const { return distToGround; }
    float AnimUpdateInterval() const { return animUpdateInterval; }
    float GraundContactInterval() const { return graundContactInterval; }

    /// The ground, gravity and yaw step (timing from animUpdateInterval; the
    /// argument is not read).
    void ManualPhysicUpdate(float timeInterval);
    /// Signed distance from the pivot down to the ground along the gravity
    /// direction, metres.
    float GetDistPivotToGround();

private:
    void CorrectPivot(float dt);
    /// Slow enough, with both feet on ground not far below them.
    bool StandsOnFeet() const;
};

}  // namespace game
