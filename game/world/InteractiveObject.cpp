/*
 * Supplies the defaults for objects the player can act on: an offer that is open to everyone, an
 * action that does nothing, and inventory helpers that accept null.
 */
#include "game/world/InteractiveObject.h"

#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "game/world/inventory/GameContentAsset.h"

namespace game {

void InteractiveObject::Describe(engine::Fields<InteractiveObject>& f) {
    // The status is not registered here; it comes in through InitStatus.
    f.Field("_uniqID", &InteractiveObject::_uniqID);
}

void InteractiveObject::InitStatus(int status) {
    _status = status;
    if (status < 0) world().Destroy(sceneObject());
}

bool InteractiveObject::CheckActivateByInventar(Inventar*) {
    return true;
}

void InteractiveObject::ActivateByInventar(Inventar*) {}

std::string InteractiveObject::GetName() {
    return "Action";
}

engine::SpriteRef InteractiveObject::GetIcon() {
    return GameContentAsset::Instance().iconActionOpenDoor;
}

bool InteractiveObject::Has(const Inventar* inventar, Inventar::GOTypes type) {
    if (!inventar) return false;
    // Find gives null for a kind without an entry, and an entry that has dropped to 0 counts as
    // not held too.
    const int* count = inventar->allObjects().Find(type);
    return count && *count != 0;
}

void InteractiveObject::TakeOne(Inventar* inventar, Inventar::GOTypes type) {
    if (inventar) inventar->AddObjects(type, -1);
}

REGISTER_COMPONENT(InteractiveObject);

}  // namespace game
