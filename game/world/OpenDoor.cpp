/*
 * Toggles a door between two world rotations and records the result as its status. The closed
 * rotation is read from the transform and the open one derived from it; activation and load both
 * go through SetIsOpened, which starts a swing only when the state changes.
 */
#include "game/world/OpenDoor.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Registry.h"
#include "engine/physics/Collider.h"

namespace game {

void OpenDoor::Describe(engine::Fields<OpenDoor>& f) {
    f.Base<InteractiveObject>();
    f.Field("_nededObj", &OpenDoor::_nededObj);
}

void OpenDoor::TakeRotations() {
    // This must run while the door stands closed: read from an open door, both rotations would be
    // off by a further 100 degrees.
    _closeRotation = transform().rotation();
    _openRotation = _closeRotation * engine::math::AngleAxis(kOpenTurn, engine::math::kUp);
}

void OpenDoor::OnStart() {
    TakeRotations();
}

void OpenDoor::SetIsOpened(bool value) {
    if (value != _isOpened) {
        // Asked to move before its start step: blending the unset (all zero)
        // rotations would leave the door with no valid rotation at all.
        if (_closeRotation == engine::Quat(0, 0, 0, 0)) TakeRotations();
        StartSequence(value ? Open() : Close());
    }
    _isOpened = value;
}

void OpenDoor::InitStatus(int status) {
    TakeRotations();
    _status = status;
    if (status == 1) SetIsOpened(true);
    // A door that has not been opened since it was created is already closed, so 2 starts no swing
    // and only the stored status differs.
    if (_status == 2) SetIsOpened(false);
}

bool OpenDoor::Usable(const Inventar* inventar) const {
    // A door with no key kind set opens for everyone, even with a null inventory.
    return _nededObj == Inventar::GOTypes::none || Has(inventar, _nededObj);
}

bool OpenDoor::CheckActivateByInventar(Inventar* inventar) {
    return Usable(inventar);
}

void OpenDoor::ActivateByInventar(Inventar* inventar) {
    if (!Usable(inventar)) return;
    SetIsOpened(!_isOpened);
    _status = _isOpened ? 1 : 2;
}

engine::Sequence OpenDoor::Open() {
    return Swing(_closeRotation, _openRotation);
}

engine::Sequence OpenDoor::Close() {
    return Swing(_openRotation, _closeRotation);
}

engine::Sequence OpenDoor::Swing(engine::Quat from, engine::Quat to) {
    if (auto* collider = GetComponent<engine::Collider>()) collider->SetEnabled(false);
    float t = 0;
    do {
        transform().SetRotation(engine::math::Lerp(from, to, t));
        t += engine::Time::FixedDelta();
        co_await engine::NextPhysicsStep();
    } while (t < 1);
    // The loop ends without blending at t = 1, so the target is set exactly before the collider
    // comes back.
    transform().SetRotation(to);
    if (auto* collider = GetComponent<engine::Collider>()) collider->SetEnabled(true);
}

REGISTER_COMPONENT(OpenDoor);

}  // namespace game
