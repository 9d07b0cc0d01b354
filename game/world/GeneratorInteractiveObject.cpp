/*
 * Works in two stages on the inherited status: at 0 a fuel can is spent to reach 1, and at 1 each
 * activation swaps one flat battery for a charged one. Activation does not leave status 1, so one
 * can is enough for any number of batteries. Without the needed item nothing changes.
 */
#include "game/world/GeneratorInteractiveObject.h"

#include "engine/data/Registry.h"
#include "game/world/inventory/GameContentAsset.h"

namespace game {

using GOTypes = Inventar::GOTypes;

void GeneratorInteractiveObject::Describe(engine::Fields<GeneratorInteractiveObject>& f) {
    f.Base<InteractiveObject>();
}

void GeneratorInteractiveObject::ActivateByInventar(Inventar* inventar) {
    if (_status == 0) {
        if (Has(inventar, GOTypes::Can_With_Fuel)) {
            TakeOne(inventar, GOTypes::Can_With_Fuel);
            _status = 1;
        }
    } else if (_status == 1) {
        if (Has(inventar, GOTypes::Flat_Battery)) {
            TakeOne(inventar, GOTypes::Flat_Battery);
            // The pointer cannot be null here, because Has returned true and it does so only for a
            // real inventory.
            inventar->AddObjects(GOTypes::Charged_Battery, 1);
        }
    }
}

std::string GeneratorInteractiveObject::GetName() {
    switch (_status) {
        case 0:
            return "Need Fuel";
        case 1:
            return "Charge";
        default:
            return "Generator";
    }
}

engine::SpriteRef GeneratorInteractiveObject::GetIcon() {
    switch (_status) {
        case 0:
            return GameContentAsset::Instance().iconJerrycan;
        case 1:
            return GameContentAsset::Instance().iconBattery;
        default:
            return nullptr;
    }
}

REGISTER_COMPONENT(GeneratorInteractiveObject);

}  // namespace game
