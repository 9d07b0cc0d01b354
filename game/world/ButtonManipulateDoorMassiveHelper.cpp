#include "game/world/ButtonManipulateDoorMassiveHelper.h"

#include "engine/data/Registry.h"

namespace game {

void ButtonManipulateDoorMassiveHelper::Describe(
    engine::Fields<ButtonManipulateDoorMassiveHelper>& f) {
    f.Base<InteractiveObject>();
    f.Field("_doors", &ButtonManipulateDoorMassiveHelper::_doors);
}

void ButtonManipulateDoorMassiveHelper::ActivateByInventar(Inventar* inventar) {
    // Helpers that point at themselves or at each other in a ring would pass
    // the action round for ever; the second visit ends it.
    if (!_doors || passing_) return;
    passing_ = true;
    _doors->ActivateByInventar(inventar);
    passing_ = false;
}

REGISTER_COMPONENT(ButtonManipulateDoorMassiveHelper);

}  // namespace game
