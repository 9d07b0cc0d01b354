/*
 * Steers a camera rig from the mouse axes and moves it after a target. OnLateFrame or
 * OnPhysicsStep, whichever updateType selects, calls ManualUpdate, which finds a missing pivot or
 * target, then rotates, then follows. Yaw goes to the rig's transform and tilt to the pivot's;
 * both angles are kept as numbers here and written to the transforms on each update.
 */
#include "engine/ui/FreeLookCam.h"

#include "engine/core/Camera.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "engine/ui/UISystem.h"

namespace engine {

void FreeLookCam::Describe(Fields<FreeLookCam>& f) {
    f.Field("target", &FreeLookCam::target);
    f.Field("autoTargetPlayer", &FreeLookCam::autoTargetPlayer);
    f.Field("updateType", &FreeLookCam::updateType);
    f.Field("moveSpeed", &FreeLookCam::moveSpeed);
    f.Field("turnSpeed", &FreeLookCam::turnSpeed);
    f.Field("turnSmoothing", &FreeLookCam::turnSmoothing);
    f.Field("tiltMax", &FreeLookCam::tiltMax);
    f.Field("tiltMin", &FreeLookCam::tiltMin);
    f.Field("verticalAutoReturn", &FreeLookCam::verticalAutoReturn);
    f.Field("autoReturnSpeed", &FreeLookCam::autoReturnSpeed);
}

namespace {
// Heading in degrees from the forward direction's ground part: forward (1, 0, 0) gives 90. Looking
// straight up or down leaves no heading, so the result is 0.
float YawOf(const Quat& q) {
    Vec3 f = q * math::kForward;
    if (std::abs(f.x) < 1e-6f && std::abs(f.z) < 1e-6f) return 0;
    return std::atan2(f.x, f.z) * math::kRad2Deg;
}
}  // namespace

void FreeLookCam::OnLoad() {
    lookAngle_ = YawOf(transform().rotation());
    lastRigRotation_ = transform().rotation();
    FindPivot();
}

void FreeLookCam::FindPivot() {
    Camera* cam = GetComponentInChildren<Camera>(true);
    if (!cam) return;  // looked for again next update
    // Set before the test for a camera on the rig itself, so that case is not searched again;
    // pivot_ then stays null and only the yaw is applied.
    pivotSearched_ = true;
    Transform* camT = &cam->transform();
    if (camT == &transform()) return;  // the camera sits on the rig itself: nothing tilts
    Transform* p = camT->parent();
    pivot_ = (p && p != &transform()) ? p : camT;
    pivotEuler_ = pivot_->localEulerAngles();
    // Brings angles above 180 into the signed range the tilt limits use: 350 becomes -10, a slight
    // look up.
    tiltAngle_ = pivotEuler_.x > 180 ? pivotEuler_.x - 360 : pivotEuler_.x;
}

Transform* FreeLookCam::pivot() const { return pivot_.get(); }

void FreeLookCam::SetTiltAngle(float degrees) {
    tiltAngle_ = math::Clamp(degrees, -tiltMin, tiltMax);
}

void FreeLookCam::OnPhysicsStep() {
    if (updateType == UpdateType::PhysicsStep) ManualUpdate(Time::Delta());
}

void FreeLookCam::OnLateFrame() {
    if (updateType == UpdateType::LateFrame) ManualUpdate(Time::Delta());
}

void FreeLookCam::ManualUpdate(float dt) {
    if (!pivotSearched_) FindPivot();
    // The found player is stored in target, so the search by tag runs only while there is none.
    if (!target && autoTargetPlayer)
        if (SceneObject* player = sceneObject().scene().FindWithTag("Player"))
            target = &player->transform();
    HandleRotation(dt);
    FollowTarget(dt);
}

void FreeLookCam::FollowTarget(float dt) {
    if (!target) return;
    Vec3 goal = target->position();
    // Share of the gap closed in this step: moveSpeed 5 with a dt of 0.02 closes a tenth of it.
    float t = moveSpeed > 0 ? dt * moveSpeed : 1.0f;
    transform().SetPosition(math::Lerp(transform().position(), goal, t));
}

void FreeLookCam::HandleRotation(float dt) {
    // Someone else turned the rig (the player's set-up aims it): take that
    // heading over instead of undoing it.
    if (math::Angle(transform().rotation(), lastRigRotation_) > 0.01f)
        lookAngle_ = YawOf(transform().rotation());

    // Without a UI system both axes read 0, yet the rotations below are still applied.
    const UISystem* ui = world().FindSystem<UISystem>();
    float x = ui ? ui->ReadAxis("Mouse X") : 0.0f;
    float y = ui ? ui->ReadAxis("Mouse Y") : 0.0f;
    lookAngle_ += x * turnSpeed * dt;
    if (verticalAutoReturn) {
        // The deflection picks the goal: with tiltMin 45, y = 0.5 aims at -22.5; with tiltMax 75,
        // y = -0.5 aims at 37.5.
        float goal = y > 0 ? math::Lerp(0.0f, -tiltMin, y) : math::Lerp(0.0f, tiltMax, -y);
        tiltAngle_ = math::MoveTowards(tiltAngle_, goal, autoReturnSpeed * dt);
    } else {
        tiltAngle_ -= y * turnSpeed * dt;
    }
    tiltAngle_ = math::Clamp(tiltAngle_, -tiltMin, tiltMax);

    Quat rig = math::Euler(0, lookAngle_, 0);
    // Only x is driven; y and z keep the angles the pivot had when it was found.
    Quat tilt = math::Euler(tiltAngle_, pivotEuler_.y, pivotEuler_.z);
    if (turnSmoothing > 0) {
        float t = turnSmoothing * dt;
        transform().SetRotation(math::Slerp(transform().rotation(), rig, t));
        if (pivot_) pivot_->SetLocalRotation(math::Slerp(pivot_->localRotation(), tilt, t));
    } else {
        transform().SetRotation(rig);
        if (pivot_) pivot_->SetLocalRotation(tilt);
    }
    // Read back after writing, so that a smoothed turn still short of lookAngle_ is not taken for
    // an outside one on the next update.
    lastRigRotation_ = transform().rotation();
}

REGISTER_COMPONENT(FreeLookCam);

}  // namespace engine
