#include "game/world/inventory/Inventar.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/data/Registry.h"
#include "game/world/inventory/GameContentAsset.h"

namespace game {

namespace {

using GOTypes = Inventar::GOTypes;

// The icon field of each kind, indexed by the kind's value.
constexpr engine::SpriteRef GameContentAsset::*kIconOf[Inventar::kGOTypesCount] = {
    nullptr,                                 // none
    &GameContentAsset::iconGunPistol,        // Gun
    &GameContentAsset::iconGunShot,          // Shotgun
    &GameContentAsset::iconGunRifle,         // Machinegun
    &GameContentAsset::iconBomb,             // Bomb_with_a_clock
    &GameContentAsset::iconSilverKey,        // Silver_Key
    &GameContentAsset::iconGunPistolAmmo,    // Gun_Ammo
    &GameContentAsset::iconGunShotAmmo,      // Shotgun_Ammo
    &GameContentAsset::iconGunRifleAmmo,     // Machinegun_Ammo
    &GameContentAsset::iconBattery,          // Flat_Battery
    &GameContentAsset::iconBattery,          // Charged_Battery
    &GameContentAsset::iconJerrycan,         // Can_With_Fuel
};

}  // namespace

void Inventar::Describe(engine::Fields<Inventar>& f) { f.Field("_uniqID", &Inventar::_uniqID); }

bool Inventar::AddObjects(GOTypes objType, int count) {
    const int* held = _typesCount.Find(objType);
    // Counts have no cap, but a sum past the 32-bit range must not wrap into a
    // negative count (which would silently drop the entry): it stops at the end.
    int64_t sum = static_cast<int64_t>(held ? *held : 0) + count;
    sum = std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                              std::numeric_limits<int32_t>::max());
    if (sum <= 0)
        _typesCount.Remove(objType);
    else
        _typesCount.Set(objType, static_cast<int>(sum));
    return true;
}

engine::SpriteRef Inventar::GetIcon(GOTypes typeOfObject) {
    int value = static_cast<int>(typeOfObject);
    if (value <= 0 || value >= kGOTypesCount) return nullptr;
    return GameContentAsset::Instance().*kIconOf[value];
}

std::string Inventar::GOTypesName(GOTypes type) {
    for (auto& [value, text] : engine::EnumNames<GOTypes>::values)
        if (value == type) return text;
    return std::to_string(static_cast<int>(type));
}

bool Inventar::GOTypesFromName(std::string_view text, GOTypes& type) {
    for (auto& [value, declared] : engine::EnumNames<GOTypes>::values)
        if (text == declared) {
            type = value;
            return true;
        }
    return false;
}

REGISTER_COMPONENT(Inventar);

}  // namespace game
