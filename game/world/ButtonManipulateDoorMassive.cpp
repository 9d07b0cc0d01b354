/*
 * Drives a list of doors as one, with `_status` as the shared record of their state. InitStatus
 * sets the doors from a given status, and ActivateByInventar flips them.
 */
#include "game/world/ButtonManipulateDoorMassive.h"

#include "engine/data/Registry.h"
#include "game/world/InterfaceDoorOpen.h"

namespace game {

void ButtonManipulateDoorMassive::Describe(engine::Fields<ButtonManipulateDoorMassive>& f) {
    f.Base<InteractiveObject>();
    f.Field("_doors", &ButtonManipulateDoorMassive::_doors);
}

void ButtonManipulateDoorMassive::SetAllOpened(bool opened) {
    for (auto& door : _doors)
        if (door) door->SetOpened(opened);
}

void ButtonManipulateDoorMassive::InitStatus(int status) {
    _status = status;
    if (status == 1) SetAllOpened(true);
    // Any other status, such as 2, is stored without moving the doors; the next activation treats
    // it as open, closes them and sets 0.
    if (_status == 0) SetAllOpened(false);
}

void ButtonManipulateDoorMassive::ActivateByInventar(Inventar*) {
    if (_status != 0) {
        SetAllOpened(false);
        _status = 0;
    } else {
        SetAllOpened(true);
        _status = 1;
    }
}

REGISTER_COMPONENT(ButtonManipulateDoorMassive);

}  // namespace game
