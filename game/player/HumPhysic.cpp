#include "game/player/HumPhysic.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "game/player/FootIKPosition.h"
#include "game/player/HumAimatorController.h"
#include "game/player/HumWeaponContr.h"

namespace game {

namespace {
constexpr float kMinCorrectionSpeed = 1.0f;  // m/s the pivot moves toward the ground at least
constexpr float kMaxCorrectionSpeed = 10.0f;
constexpr float kSettled = 0.01f;  // metres within which the pivot is left alone
constexpr float kFeetSpeed = 1.0f;        // m/s below which the body stands on its feet
constexpr float kFootClearance = 0.02f;   // metres the lower foot is held above its ground
}  // namespace

void HumPhysic::SetGravity(engine::Vec3 value) {
    gravity = value;
    gravityNormal = engine::math::Normalized(value);
    gravityMagnit = glm::length(value);
}

void HumPhysic::OnStart() {
    engine::SceneObject& self = sceneObject();
    auto& body = self.AddComponent<engine::RigidBody>();
    body.SetUseGravity(false);
    body.SetFreezeRotation(true);
    body.SetVelocity(engine::Vec3(0));
    rgb = &body;

    weaponCtrl = GetComponent<HumWeaponContr>();
    humAntCtrl = GetComponent<HumAimatorController>();
    antr = GetComponent<engine::Animator>();
    fIKpos = GetComponent<FootIKPosition>();
    SetGravity(engine::Physics::gravity());
    if (antr) antr->updateMode = engine::AnimatorUpdateMode::AnimatePhysics;

    // The capsule spans 0.5 m to 1.7 m above the pivot: it never touches the
    // ground, which the pivot correction holds the body to instead.
    auto& capsule = self.AddComponent<engine::CapsuleCollider>();
    capsule.SetCenter(engine::Vec3(0, 1.1f, 0));
    capsule.SetRadius(0.25f);
    capsule.SetHeight(1.2f);
    engine::PhysicsMaterial slippery;
    slippery.dynamicFriction = 0;
    slippery.staticFriction = 0;
    slippery.bounciness = 0;
    capsule.SetMaterial(slippery);
    cldr = &capsule;

    newYAngle = yAngle = transform().eulerAngles().y;
}

void HumPhysic::OnPhysicsStep() {
    animUpdateInterval = engine::Time::Delta();
}

void HumPhysic::OnRootMotion() {
    // The first callbacks after start come before the body and the pose
    // have settled.
    if (_initStepsAnim - 1 >= 0) {
        --_initStepsAnim;
        return;
    }
    ManualPhysicUpdate(animUpdateInterval);
    if (!isOnGround || !antr || !rgb) return;
    transform().SetRotation(transform().rotation() * antr->deltaRotation());
    if (animUpdateInterval > 0) rgb->SetVelocity(antr->deltaPosition() / animUpdateInterval);
}

void HumPhysic::OnLateFrame() {
    float physicsTime = engine::Time::PhysicsTime();
    if (physicsTime <= lastFixedTime) return;
    lastFixedTime = physicsTime;
    if (weaponCtrl) weaponCtrl->AfterAnimationUpdate();
}

void HumPhysic::ManualPhysicUpdate(float /*timeInterval*/) {
    const float dt = animUpdateInterval;
    distToGround = GetDistPivotToGround();
    isOnGround = distToGround <= graundContactInterval;
    if (!isOnGround && rgb) rgb->SetVelocity(rgb->velocity() + gravity * dt);
    engine::Vec3 velocity = rgb ? rgb->velocity() : engine::Vec3(0);
    if (humAntCtrl) humAntCtrl->SetGroundContact(isOnGround, velocity);
    if (isOnGround) CorrectPivot(dt);

    if (newYAngle != yAngle) {
        transform().Rotate(engine::math::kUp, newYAngle - yAngle, engine::Space::Self);
        yAngle = newYAngle;
    }
    // The turn asked for in this step shows in the next; it applies in the
    // air too.
    if (humAntCtrl) newYAngle += humAntCtrl->inputParamTurn * 180.0f * dt;
    prevVelocity = rgb ? rgb->velocity() : engine::Vec3(0);
}

void HumPhysic::CorrectPivot(float dt) {
    float s = engine::math::Clamp(rgb ? rgb->speed() : 0.0f, kMinCorrectionSpeed, kMaxCorrectionSpeed);
    float reach = dt * s;
    engine::Transform& t = transform();
    if (std::abs(distToGround) > reach) {
        t.SetPosition(t.position() + gravityNormal * (distToGround > 0 ? reach : -reach));
    } else if (std::abs(distToGround) > kSettled) {
        // The last bit at once: the pivot lands exactly on the measured ground.
        t.SetPosition(t.position() + gravityNormal * distToGround);
    }
}

bool HumPhysic::StandsOnFeet() const {
    if (!fIKpos || !rgb || rgb->speed() >= kFeetSpeed) return false;
    // Both feet found ground not far below them.
    float floor = -5.0f * fIKpos->FootLengsCompensation();
    return fIKpos->LeftFootOffsetByGravAxis() > floor && fIKpos->RightFootOffsetByGravAxis() > floor;
}

float HumPhysic::GetDistPivotToGround() {
    const float c = checkGraundStartPosYCompensation;
    const float dt = animUpdateInterval;
    if (StandsOnFeet()) {
        // Holds the lower foot a little above where it would stand on its ground.
        float lower = std::min(fIKpos->LeftFootOffsetByGravAxis(), fIKpos->RightFootOffsetByGravAxis());
        return -kFootClearance - lower;
    }
    float length = c + 3.0f * gravityMagnit * dt;
    engine::Vec3 origin = transform().position() - gravityNormal * c;
    engine::RaycastHit hit;
    // The ray starts inside our own capsule, which it therefore does not report.
    if (engine::Physics::Raycast(origin, gravityNormal, hit, length)) return hit.distance - c;
    return length - c;
}

REGISTER_COMPONENT(HumPhysic);

}  // namespace game
