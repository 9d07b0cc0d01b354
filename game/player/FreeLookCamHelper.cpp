#include "game/player/FreeLookCamHelper.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/input/Input.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/FreeLookCam.h"

namespace game {

namespace {
constexpr float kRunSpeed = 2.0f;     // m/s above which the tilt returns to level
constexpr float kTurnRate = 90.0f;    // degrees per second at full deflection
}  // namespace

void FreeLookCamHelper::OnStart() {
    _camera = GetComponent<engine::FreeLookCam>();
}

void FreeLookCamHelper::OnPhysicsStep() {
    if (!_camera || !_camera->target) return;
    auto* body = _camera->target->sceneObject().GetComponent<engine::RigidBody>();
    if (!body) return;
    _camera->verticalAutoReturn = body->speed() > kRunSpeed;
    // Squared (keeping the sign) so that small deflections turn finely.
    float h = engine::Input::GetAxis("Horizontal");
    _camera->SetLookAngle(_camera->lookAngle() + h * std::abs(h) * kTurnRate * engine::Time::Delta());
}

REGISTER_COMPONENT(FreeLookCamHelper);

}  // namespace game
