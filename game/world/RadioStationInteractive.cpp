/*
 * Steps the inherited status from 0 to 2: a charged battery is spent to reach 1, and the next
 * activation spawns the final cut scene and ends at 2. Powering up and calling are therefore two
 * separate actions, the second needing no item.
 */
#include "game/world/RadioStationInteractive.h"

#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "game/world/inventory/GameContentAsset.h"

namespace game {

using GOTypes = Inventar::GOTypes;

void RadioStationInteractive::Describe(engine::Fields<RadioStationInteractive>& f) {
    f.Base<InteractiveObject>();
    f.Field("_finalCatScene", &RadioStationInteractive::_finalCatScene);
}

void RadioStationInteractive::ActivateByInventar(Inventar* inventar) {
    if (_status == 0) {
        if (Has(inventar, GOTypes::Charged_Battery)) {
            TakeOne(inventar, GOTypes::Charged_Battery);
            _status = 1;
        }
    } else if (_status == 1) {
        if (_finalCatScene) world().Instantiate(*_finalCatScene);
        // The status moves on even when no cut scene is set, and at 2 further activations do
        // nothing.
        _status = 2;
    }
}

std::string RadioStationInteractive::GetName() {
    switch (_status) {
        case 0:
            return "Need Energy";
        case 1:
            return "SOS";
        default:
            return "";
    }
}

engine::SpriteRef RadioStationInteractive::GetIcon() {
    switch (_status) {
        case 0:
            return Inventar::GetIcon(GOTypes::Charged_Battery);
        case 1:
            return GameContentAsset::Instance().iconRadioStation;
        default:
            // Without an icon the panel leaves the action out, so a finished call is not offered
            // again.
            return nullptr;
    }
}

REGISTER_COMPONENT(RadioStationInteractive);

}  // namespace game
