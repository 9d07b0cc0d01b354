/*
 * Pins down how an inventory stores, counts, orders and names its items, and how containers are
 * filled from scene data. The ordered map underneath comes first, because its reuse of freed
 * places decides the order in which an inventory lists its contents. The inventory tests then go
 * through AddObjects, where a count that is not positive removes the kind. The last tests cover
 * filling at scene start and the errors raised for scene data that must be refused.
 */
#include <limits>

#include "game/world/inventory/GameContentAsset.h"
#include "game/world/inventory/InitInventar.h"
#include "game/world/inventory/Inventar.h"
#include "game/world/inventory/OrderedMap.h"
#include "tests/game/world/WorldTestKit.h"

using namespace worldtest;
using game::Inventar;

// With a, b, c, d in places 0 to 3, removing b and then d frees 1 and 3. The newest freed place is
// used first, so e goes to 3, f to 1 and g to a new place 4, which reads a, f, c, e, g.
TEST(OrderedMap, ReusesTheSlotFreedLastFirst) {
    game::OrderedMap<char, int> m;
    for (char k : {'a', 'b', 'c', 'd'}) m.Set(k, 1);
    m.Remove('b');
    m.Remove('d');
    m.Set('e', 2);  // takes d's place (freed last)
    m.Set('f', 3);  // then b's
    m.Set('g', 4);  // then a new one at the end
    std::string order;
    for (auto [k, v] : m) order += k;
    EXPECT_EQ(order, "afceg");
    EXPECT_EQ(m.size(), 5u);

    m.Set('a', 9);  // an existing key keeps its place
    EXPECT_EQ(*m.Find('a'), 9);
    EXPECT_FALSE(m.Remove('z'));
    // Clearing must also forget the freed places; otherwise the keys set next could come out in
    // another order than x, y.
    m.Clear();
    EXPECT_TRUE(m.empty());
    m.Set('x', 1);
    m.Set('y', 1);
    order.clear();
    for (auto [k, v] : m) order += k;
    EXPECT_EQ(order, "xy");
}

class InventarTest : public WorldTest {
protected:
    // The base class is constructed before this member, so world() can already be used here.
    Inventar& inv = world().CreateObject("Crate").AddComponent<Inventar>();
};

// A negative count takes items away. Whatever the count does, the result is clamped: 3 - 5 removes
// the kind instead of storing -2, and a sum beyond the largest int stops there.
TEST_F(InventarTest, AddObjectsKeepsOnlyPositiveCounts) {
    struct Case {
        const char* what;
        Contents before;
        GOTypes kind;
        int count;
        Contents after;
    } cases[] = {
        {"30 into empty", {}, GOTypes::Gun_Ammo, 30, {{GOTypes::Gun_Ammo, 30}}},
        {"take all back", {{GOTypes::Gun_Ammo, 30}}, GOTypes::Gun_Ammo, -30, {}},
        {"take more than held", {{GOTypes::Gun_Ammo, 3}}, GOTypes::Gun_Ammo, -5, {}},
        {"zero of a kind not held", {}, GOTypes::Silver_Key, 0, {}},
        {"zero of a kind held",
         {{GOTypes::Silver_Key, 2}},
         GOTypes::Silver_Key,
         0,
         {{GOTypes::Silver_Key, 2}}},
        {"negative of a kind not held",
         {{GOTypes::Gun, 1}},
         GOTypes::Bomb_with_a_clock,
         -1,
         {{GOTypes::Gun, 1}}},
        {"adds up", {{GOTypes::Gun_Ammo, 12}}, GOTypes::Gun_Ammo, 18, {{GOTypes::Gun_Ammo, 30}}},
        {"no wrap past the top",
         {{GOTypes::Gun_Ammo, std::numeric_limits<int>::max() - 1}},
         GOTypes::Gun_Ammo,
         5,
         {{GOTypes::Gun_Ammo, std::numeric_limits<int>::max()}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        inv.allObjects().Clear();
        Fill(inv, c.before);
        // The call returns true in each of these cases, even where nothing changes, so the return
        // value does not tell whether items were really taken.
        EXPECT_TRUE(inv.AddObjects(c.kind, c.count));
        EXPECT_EQ(ContentsOf(inv), c.after);
    }
}

// The bomb held the second place, so after its removal the flat batteries are listed between the
// key and the gun and not at the end.
TEST_F(InventarTest, EnumeratesInInsertionOrderWithFreedPlacesReused) {
    inv.AddObjects(GOTypes::Silver_Key, 1);
    inv.AddObjects(GOTypes::Bomb_with_a_clock, 1);
    inv.AddObjects(GOTypes::Gun, 1);
    inv.AddObjects(GOTypes::Bomb_with_a_clock, -1);
    inv.AddObjects(GOTypes::Flat_Battery, 2);
    EXPECT_EQ(ContentsOf(inv),
              (Contents{{GOTypes::Silver_Key, 1}, {GOTypes::Flat_Battery, 2}, {GOTypes::Gun, 1}}));
    // Adding to a kind already held keeps its place.
    inv.AddObjects(GOTypes::Silver_Key, 4);
    EXPECT_EQ(ContentsOf(inv).front(), std::make_pair(GOTypes::Silver_Key, 5));
}

// Flat and charged batteries share one icon. The values 12 and -1 lie just outside the declared
// kinds and must give no icon.
TEST_F(InventarTest, IconsPerKind) {
    const game::GameContentAsset& a = game::GameContentAsset::Instance();
    struct Case {
        GOTypes kind;
        engine::SpriteRef expected;
    } cases[] = {
        {GOTypes::none, nullptr},
        {GOTypes::Gun, a.iconGunPistol},
        {GOTypes::Shotgun, a.iconGunShot},
        {GOTypes::Machinegun, a.iconGunRifle},
        {GOTypes::Bomb_with_a_clock, a.iconBomb},
        {GOTypes::Silver_Key, a.iconSilverKey},
        {GOTypes::Gun_Ammo, a.iconGunPistolAmmo},
        {GOTypes::Shotgun_Ammo, a.iconGunShotAmmo},
        {GOTypes::Machinegun_Ammo, a.iconGunRifleAmmo},
        {GOTypes::Flat_Battery, a.iconBattery},
        {GOTypes::Charged_Battery, a.iconBattery},
        {GOTypes::Can_With_Fuel, a.iconJerrycan},
        {static_cast<GOTypes>(12), nullptr},
        {static_cast<GOTypes>(-1), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        EXPECT_EQ(Inventar::GetIcon(c.kind), c.expected);
        // A width above zero shows that the icon was really loaded, which comparing two pointers
        // cannot show.
        if (c.expected) {
            EXPECT_GT(c.expected->width, 0);
        }
    }
}

// The names are matched as text when scene data is read, so renaming a kind would break existing
// scenes.
TEST(GOTypesNames, AreTheDeclaredNamesBothWays) {
    const char* names[] = {"none",
                           "Gun",
                           "Shotgun",
                           "Machinegun",
                           "Bomb_with_a_clock",
                           "Silver_Key",
                           "Gun_Ammo",
                           "Shotgun_Ammo",
                           "Machinegun_Ammo",
                           "Flat_Battery",
                           "Charged_Battery",
                           "Can_With_Fuel"};
    // The value is used as an index into names, so a new kind needs its entry there, in the order
    // of the enum.
    for (int v = 0; v < Inventar::kGOTypesCount; ++v) {
        EXPECT_EQ(Inventar::GOTypesName(static_cast<GOTypes>(v)), names[v]);
        GOTypes back = GOTypes::none;
        ASSERT_TRUE(Inventar::GOTypesFromName(names[v], back));
        EXPECT_EQ(static_cast<int>(back), v);
    }
    // A failed lookup must leave the output alone. The match is case sensitive, so "silver_key" is
    // not found.
    GOTypes unchanged = GOTypes::Gun;
    EXPECT_FALSE(Inventar::GOTypesFromName("silver_key", unchanged));
    EXPECT_EQ(unchanged, GOTypes::Gun);
    // A value without a name is written as its number.
    EXPECT_EQ(Inventar::GOTypesName(static_cast<GOTypes>(42)), "42");
}

TEST(InventarItem, StartsEmpty) {
    Inventar::Item item;
    EXPECT_EQ(item.type, GOTypes::none);
    EXPECT_EQ(item.count, 0);
}

// One InitInventar fills each active container carrying its identifier, not just the first, and
// skips inactive ones.
TEST_F(WorldTest, InitInventarFillsEveryActiveMatchAtStart) {
    // Built in code: scene data refuses two containers sharing one id.
    auto container = [&](const char* name, int id, bool active = true) {
        engine::SceneObject& o = world().CreateObject(name);
        o.AddComponent<Inventar>()._uniqID = id;
        o.SetActive(active);
    };
    container("CrateA", 1);
    container("CrateB", 1);
    container("Hidden", 1, false);
    container("Other", 2);
    // Left at its defaults, which the expectations show to be identifier 1 and one Silver_Key.
    world().CreateObject("Keys").AddComponent<game::InitInventar>();
    auto& fuel = world().CreateObject("Fuel").AddComponent<game::InitInventar>();
    fuel._inventarID = 2;
    fuel._objType = GOTypes::Can_With_Fuel;
    fuel._objCount = 3;
    auto contents = [&](const char* name) {
        return ContentsOf(*world().scene().Find(name)->GetComponent<Inventar>());
    };
    // Nothing before start.
    EXPECT_TRUE(contents("CrateA").empty());
    w.Frames(1);
    EXPECT_EQ(contents("CrateA"), (Contents{{GOTypes::Silver_Key, 1}}));
    EXPECT_EQ(contents("CrateB"), (Contents{{GOTypes::Silver_Key, 1}}));
    EXPECT_TRUE(contents("/Hidden").empty());
    EXPECT_EQ(contents("Other"), (Contents{{GOTypes::Can_With_Fuel, 3}}));
    w.Frames(5);  // and only once
    EXPECT_EQ(contents("CrateA"), (Contents{{GOTypes::Silver_Key, 1}}));
}

// An inventory's counts and an object's status belong to the running game, so scene data that sets
// them is rejected rather than ignored.
TEST_F(WorldTest, SceneDataRefusesUnsettableFields) {
    EXPECT_THROW(world().LoadSceneJson(R"({"objects": [
        {"name": "Crate", "components": [{"type": "Inventar", "_typesCount": {}}]}]})"),
                 engine::ContentError);
    EXPECT_THROW(world().LoadSceneJson(R"({"objects": [
        {"name": "Item", "components": [{"type": "TakeObject", "_status": 2}]}]})"),
                 engine::ContentError);
    // Caught by hand because the message matters too: it has to lead to the file, object and
    // field, and mention the correct spelling.
    try {
        world().LoadSceneJson(R"({"objects": [
            {"name": "Item", "components": [{"type": "TakeObject", "_goType": "Silver_key"}]}]})",
                              "items.json");
        FAIL() << "a misspelt kind must be refused";
    } catch (const engine::ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("items.json: /Item: TakeObject._goType"),
                  std::string::npos)
            << e.what();
        EXPECT_NE(std::string(e.what()).find("Silver_Key"), std::string::npos) << e.what();
    }
}
