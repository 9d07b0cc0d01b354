#include "game/world/TakeObject.h"

#include "engine/core/World.h"
#include "engine/data/Registry.h"

namespace game {

void TakeObject::Describe(engine::Fields<TakeObject>& f) {
    f.Base<InteractiveObject>();
    f.Field("_goType", &TakeObject::_goType);
    f.Field("count", &TakeObject::count);
}

void TakeObject::ActivateByInventar(Inventar* inventar) {
    // Without an inventory to receive it the item stays where it is, rather
    // than vanishing from the world unheld.
    if (!inventar) return;
    inventar->AddObjects(_goType, count);
    world().Destroy(sceneObject());
}

std::string TakeObject::GetName() {
    return Inventar::GOTypesName(_goType);
}

engine::SpriteRef TakeObject::GetIcon() {
    return Inventar::GetIcon(_goType);
}

REGISTER_COMPONENT(TakeObject);

}  // namespace game
