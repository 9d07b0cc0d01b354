#pragma once
// Inventar: a holder of items, counts per item kind. The player carries one;
// every other object with one is a container the player can take from.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Behaviour.h"
#include "engine/ui/Sprite.h"
#include "game/world/inventory/OrderedMap.h"

namespace engine {
template <class T>
class Fields;
}

namespace game {

class Inventar : public engine::Behaviour {
public:
    /// Item kinds. The values are gun numbers (1..3) and save-file data, and
    /// the declared names are the items' display texts: change neither.
    enum class GOTypes : int32_t {
        none = 0,
        Gun = 1,
        Shotgun = 2,
        Machinegun = 3,
        Bomb_with_a_clock = 4,
        Silver_Key = 5,
        Gun_Ammo = 6,
        Shotgun_Ammo = 7,
        Machinegun_Ammo = 8,
        Flat_Battery = 9,
        Charged_Battery = 10,
        Can_With_Fuel = 11,
    };

    /// One entry as a pair.
    struct Item {
        GOTypes type = GOTypes::none;
        int count = 0;
    };

    using ItemMap = OrderedMap<GOTypes, int>;

    int _uniqID = 0;
    ItemMap _typesCount;

    static void Describe(engine::Fields<Inventar>& f);

    int UniqID() const { return _uniqID; }
    /// The contents themselves (not a copy), in their enumeration order.
    ItemMap& allObjects() { return _typesCount; }
    const ItemMap& allObjects() const { return _typesCount; }

    /// Adds `count` items of `objType` (a negative count takes them away).
    /// An entry whose count drops to 0 or below is removed. Always true.
    bool AddObjects(GOTypes objType, int count);

    /// The icon of an item kind from the content asset; none for `none` and
    /// for values outside the kinds.
    static engine::SpriteRef GetIcon(GOTypes typeOfObject);

    // ---- item kind names
    /// The declared name ("Silver_Key"); a value outside the kinds gives its
    /// number in decimal.
    static std::string GOTypesName(GOTypes type);
    /// The kind with the declared name `name`; false when there is none.
    static bool GOTypesFromName(std::string_view name, GOTypes& type);
    static constexpr int kGOTypesCount = 12;
};

}  // namespace game

namespace engine {
template <class E>
struct EnumNames;
template <>
struct EnumNames<game::Inventar::GOTypes> {
    using T = game::Inventar::GOTypes;
    static constexpr std::pair<T, const char*> values[] = {
        {T::none, "none"},
        {T::Gun, "Gun"},
        {T::Shotgun, "Shotgun"},
        {T::Machinegun, "Machinegun"},
        {T::Bomb_with_a_clock, "Bomb_with_a_clock"},
        {T::Silver_Key, "Silver_Key"},
        {T::Gun_Ammo, "Gun_Ammo"},
        {T::Shotgun_Ammo, "Shotgun_Ammo"},
        {T::Machinegun_Ammo, "Machinegun_Ammo"},
        {T::Flat_Battery, "Flat_Battery"},
        {T::Charged_Battery, "Charged_Battery"},
        {T::Can_With_Fuel, "Can_With_Fuel"},
    };
};
}  // namespace engine
