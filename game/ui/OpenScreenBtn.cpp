/*
 * Instantiates the template on request and remembers the copy.
 */
#include "game/ui/OpenScreenBtn.h"

#include "engine/core/World.h"
#include "engine/data/Registry.h"

namespace game {

void OpenScreenBtn::Open() {
    // Nothing happens without a template, or while the reference to the earlier copy is still set.
    if (!_screen || opened_) return;
    opened_ = &world().Instantiate(*_screen);
}

void OpenScreenBtn::Describe(engine::Fields<OpenScreenBtn>& f) {
    f.Field("_screen", &OpenScreenBtn::_screen);
    f.Method("Open", &OpenScreenBtn::Open);
}

REGISTER_COMPONENT(OpenScreenBtn);

}  // namespace game
