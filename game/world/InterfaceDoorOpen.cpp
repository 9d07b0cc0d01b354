/*
 * Turns a change of the opened flag into a sequence that moves the local angles in physics steps.
 * The flag changes before the swing starts, so Opened() already tells the target state while the
 * door is still moving.
 */
#include "game/world/InterfaceDoorOpen.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Registry.h"
#include "engine/physics/Collider.h"

namespace game {

void InterfaceDoorOpen::Describe(engine::Fields<InterfaceDoorOpen>& f) {
    f.Field("_opened", &InterfaceDoorOpen::_opened);
    f.Field("_openAngle", &InterfaceDoorOpen::_openAngle);
    f.Field("_closeAngle", &InterfaceDoorOpen::_closeAngle);
}

void InterfaceDoorOpen::OnStart() {
    transform().SetLocalEulerAngles(_opened ? _openAngle : _closeAngle);
}

void InterfaceDoorOpen::SetOpened(bool value) {
    if (value == _opened) return;
    _opened = value;
    StartSequence(value ? Open() : Close());
}

engine::Sequence InterfaceDoorOpen::Open() {
    return Swing(_closeAngle, _openAngle);
}

engine::Sequence InterfaceDoorOpen::Close() {
    return Swing(_openAngle, _closeAngle);
}

engine::Sequence InterfaceDoorOpen::Swing(engine::Vec3 from, engine::Vec3 to) {
    if (auto* collider = GetComponent<engine::Collider>()) collider->SetEnabled(false);
    float t = 0;
    do {
        transform().SetLocalEulerAngles(engine::math::Lerp(from, to, t));
        // With a fixed step of 0.02 seconds, t grows by 0.02 each time, so about 50 steps take it
        // from 0 to 1.
        t += engine::Time::FixedDelta();
        co_await engine::NextPhysicsStep();
    } while (t < 1);
    // The last blend in the loop used a t below 1, so the exact end angle is set here.
    transform().SetLocalEulerAngles(to);
    if (auto* collider = GetComponent<engine::Collider>()) collider->SetEnabled(true);
}

REGISTER_COMPONENT(InterfaceDoorOpen);

}  // namespace game
