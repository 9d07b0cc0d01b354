#include "game/player/HumUserController.h"

#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Registry.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "game/creatures/IDamageble.h"
#include "game/player/HumAimatorController.h"
#include "game/player/HumWeaponContr.h"
#include "game/world/inventory/Inventar.h"

namespace game {

namespace {
constexpr float kDeadZone = 0.2f;
constexpr float kAheadHeight = 1.0f;     // metres above the feet the obstacle ray starts
constexpr float kAheadReach = 3.0f;
constexpr float kOverheadHeight = 2.0f;  // the overhead ray looks from 2 m to 4 m
constexpr float kOverheadReach = 2.0f;
constexpr float kLookReach = 50.0f;
constexpr float kLookMinAhead = 1.0f;    // a look hit nearer than this in front is not aimed at
constexpr float kKickHeight = 1.5f;
constexpr float kKickAhead = 0.3f;
constexpr float kKickRadius = 0.3f;
}  // namespace

void HumUserController::OnStart() {
    hac = GetComponent<HumAimatorController>();
    _inventar = GetComponent<Inventar>();
    engine::Camera* cam = sceneObject().scene().MainCamera();
    mainCamera = cam ? &cam->transform() : nullptr;
}

void HumUserController::OnFrame() {
    float forward = ForwardInput();
    if (hac) {
        hac->inputParamForward = forward;
        if (std::abs(hac->inputParamForward) < kDeadZone) hac->inputParamForward = 0;
    }
    if (mainCamera) {
        if (hac) hac->inputParamTurn = TurnInput() + hac->NeedCharRotForAimAngle() / 30.0f;
        engine::Vec3 lookPoint = LookPoint();
        if (hac) hac->SetLookPoint(lookPoint);
    }
    SearchActivity();
    Buttons();
}

float HumUserController::ForwardInput() {
    float a = engine::Input::GetAxis("Vertical");
    // Half speed at most once: walking slowly, an obstacle ahead at chest
    // height, or something overhead between 2 m and 4 m.
    if (engine::Input::GetKey(engine::Key::LeftShift)) return a * 0.5f;
    const engine::Transform& t = transform();
    if (engine::Physics::Raycast(t.position() + engine::math::kUp * kAheadHeight, t.forward(), kAheadReach))
        return a * 0.5f;
    if (engine::Physics::Raycast(t.position() + engine::math::kUp * kOverheadHeight, t.up(), kOverheadReach))
        return a * 0.5f;
    return a;
}

float HumUserController::TurnInput() const {
    // Our facing in the camera's axes: turn so that we face its view.
    engine::Vec3 v = mainCamera->InverseTransformDirection(transform().forward());
    if (v.z >= 0) return -2.0f * v.x;
    // Facing away from the view: turn at full speed, to the right when
    // exactly opposite.
    return v.x < 0 ? 4.0f : -4.0f;
}

engine::Vec3 HumUserController::LookPoint() {
    engine::Vec3 from = mainCamera->position();
    engine::Vec3 dir = mainCamera->forward();
    if (engine::Physics::Raycast(from, dir, _rh, kLookReach) &&
        transform().InverseTransformPoint(_rh.point).z > kLookMinAhead)
        return _rh.point;
    return from + dir * kLookReach;
}

void HumUserController::SearchActivity() {
    // The search for actionable objects and its panel come with the HUD.
}

void HumUserController::Buttons() {
    HumWeaponContr* holder = hac ? hac->_weaponCtrl.get() : nullptr;
    if (engine::Input::GetButtonDown("Fire1")) {
        if (CheckDamagebleNearChar()) {
            if (hac) hac->MakeKick();
        } else if (holder) {
            holder->SetFireBtn(true);
        }
    }
    if (engine::Input::GetButtonUp("Fire1") && holder) holder->SetFireBtn(false);
    if (engine::Input::GetButtonDown("Fire2") && hac) hac->TakeNextGun();
}

bool HumUserController::CheckDamagebleNearChar() {
    const engine::Transform& t = transform();
    engine::Vec3 centre = t.position() + t.up() * kKickHeight + t.forward() * kKickAhead;
    engine::Physics::OverlapSphere(centre, kKickRadius, _overlaps, engine::layers::kAll);
    for (engine::Collider* c : _overlaps) {
        if (!c->sceneObject().GetComponent<IDamageble>()) continue;
        // Our own body parts never count.
        if (&c->transform().root() != &t) return true;
    }
    return false;
}

REGISTER_COMPONENT(HumUserController);

}  // namespace game
