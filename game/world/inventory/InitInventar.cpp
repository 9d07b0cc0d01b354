/*
 * Describe() ties the id, kind and count to data fields; OnStart() passes kind and count to
 * AddObjects() on each inventory with that id, so a negative count takes items away.
 */
#include "game/world/inventory/InitInventar.h"

#include "engine/core/Scene.h"
#include "engine/data/Registry.h"

namespace game {

void InitInventar::Describe(engine::Fields<InitInventar>& f) {
    f.Field("_inventarID", &InitInventar::_inventarID);
    f.Field("_objType", &InitInventar::_objType);
    f.Field("_objCount", &InitInventar::_objCount);
}

void InitInventar::OnStart() {
    for (Inventar* inventar : sceneObject().scene().FindObjectsOfType<Inventar>())
        if (inventar->UniqID() == _inventarID) inventar->AddObjects(_objType, _objCount);
}

REGISTER_COMPONENT(InitInventar);

}  // namespace game
