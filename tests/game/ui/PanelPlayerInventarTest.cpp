/*
 * Checks the inventory panel that PanelPlayerInventar fills by copying a template entry, one copy
 * for each kind the player holds. The tests put objects into the player's Inventar, tap the
 * inventory button to open or close the panel, and read the copies through _buttons. The list is a
 * snapshot taken on opening, so later changes show only after closing and opening again.
 */
#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/PanelPlayerInventar.h"
#include "tests/game/world/WorldTestKit.h"

using namespace worldtest;
using game::Inventar;
using game::PanelPlayerInventar;

namespace {

// Panel and Entry are both active here, so finding them hidden after the first frame shows that
// the component hid them. The template's Ring sprite gives the icon check something to replace.
const char* kHud = R"([
  {"name": "Player", "tag": "Player", "components": [{"type": "Inventar"}]},
  {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
    {"name": "Panel", "components": [{"type": "RectTransform"}], "children": [
      {"name": "Entries", "components": [{"type": "RectTransform"}], "children": [
        {"name": "Entry", "components": [{"type": "RectTransform"}, {"type": "Image", "sprite": "builtin/Ring"},
                                         {"type": "Button"}],
         "children": [{"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}]}]},
    {"name": "Inventory", "components": [
      {"type": "PanelPlayerInventar", "_baseButton": "/HUD/Panel/Entries/Entry", "_panel": "/HUD/Panel"}]}]}])";

class InventoryPanelTest : public WorldTest {
protected:
    void SetUp() override {
        w.Objects(kHud);
        w.Frames(1);
    }
    PanelPlayerInventar& panel() { return *w.Find("/HUD/Inventory")->GetComponent<PanelPlayerInventar>(); }
    Inventar& mine() { return *w.Find("/Player")->GetComponent<Inventar>(); }
    bool shown() { return w.Find("/HUD/Panel")->activeSelf(); }
    void TapInventory() {
        w.input().script().Tap("Fire3");
        w.Frames(2);  // down, then up
    }
    // Reads the labels in the order of _buttons, so comparing the whole list also checks the order
    // of the entries.
    std::vector<std::string> Labels() {
        std::vector<std::string> out;
        for (auto& b : panel()._buttons) out.push_back(b->sceneObject().GetComponentInChildren<engine::Text>()->text);
        return out;
    }
};

TEST_F(InventoryPanelTest, StartsHiddenAndTheInventoryButtonTogglesIt) {
    EXPECT_FALSE(shown());
    EXPECT_FALSE(panel()._baseButton->sceneObject().activeSelf());
    TapInventory();
    EXPECT_TRUE(shown());
    EXPECT_TRUE(Labels().empty()) << "an empty inventory shows no entries";
    TapInventory();
    EXPECT_FALSE(shown());
}

TEST_F(InventoryPanelTest, OneEntryPerKindWithNameCountAndIconInAColumn) {
    Fill(mine(), {{GOTypes::Silver_Key, 1}, {GOTypes::Gun_Ammo, 24}, {GOTypes::Can_With_Fuel, 2}});
    TapInventory();
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Silver_Key (1)", "Gun_Ammo (24)", "Can_With_Fuel (2)"}));
    // The entries are 160 apart, starting at -80: -80 - 160 * 2 = -400 for the third.
    const float ys[] = {-80, -240, -400};
    const GOTypes kinds[] = {GOTypes::Silver_Key, GOTypes::Gun_Ammo, GOTypes::Can_With_Fuel};
    for (size_t i = 0; i < 3; ++i) {
        engine::Transform& entry = *panel()._buttons[i];
        EXPECT_FLOAT_EQ(entry.localPosition().x, 80);
        EXPECT_FLOAT_EQ(entry.localPosition().y, ys[i]);
        // Copies are placed beside the template under the same parent, and are active although the
        // template is hidden.
        EXPECT_EQ(entry.parent(), panel()._baseButton->parent());
        EXPECT_TRUE(entry.sceneObject().activeSelf());
        EXPECT_EQ(entry.sceneObject().GetComponent<engine::Image>()->sprite, Inventar::GetIcon(kinds[i]));
    }
}

TEST_F(InventoryPanelTest, EntriesAreRebuiltOnlyWhenItOpens) {
    Fill(mine(), {{GOTypes::Gun_Ammo, 24}});
    TapInventory();
    mine().AddObjects(GOTypes::Gun_Ammo, 6);
    w.Frames(5);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Gun_Ammo (24)"}));
    // The first tap closes the panel and the second opens it, which is when the entries are
    // rebuilt with 24 + 6 = 30.
    TapInventory();
    TapInventory();
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Gun_Ammo (30)"}));
    // The old entries are still among the children until destruction is carried out, so a frame
    // runs before they are counted.
    w.Frames(1);
    size_t copies = panel()._baseButton->parent()->children().size();
    EXPECT_EQ(copies, 2u) << "the template and one entry: the old entries are gone";
}

TEST_F(InventoryPanelTest, HoldingNextGunWhileOpeningFillsTheInventory) {
    // Fire2 is already down for a frame before the tap, so it counts as held and not as pressed
    // together with it.
    w.input().script().Hold("Fire2");
    w.Frames(1);
    TapInventory();
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Machinegun (1)", "Machinegun_Ammo (1000)", "Shotgun (1)",
                                                  "Shotgun_Ammo (1000)", "Gun (1)", "Gun_Ammo (1000)",
                                                  "Silver_Key (1)", "Bomb_with_a_clock (1)"}));
    TapInventory();  // closing adds nothing
    // Fire2 is still held while closing, so a second fill would show here as more than 1000. The
    // check on Find turns a missing entry into 0 instead of a null access.
    EXPECT_EQ(mine().allObjects().Find(GOTypes::Gun_Ammo) ? *mine().allObjects().Find(GOTypes::Gun_Ammo) : 0, 1000);
}

}  // namespace
