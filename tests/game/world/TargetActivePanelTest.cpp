// The player's once-a-second search for something to act on, and the action
// panel that offers it.

#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/player/HumUserController.h"
#include "game/world/OpenDoor.h"
#include "game/world/SavePoint.h"
#include "game/world/TakeObject.h"
#include "game/world/TargetActivePanel.h"
#include "tests/game/world/WorldTestKit.h"
#include "tests/support/CountingAllocator.h"

using namespace worldtest;
using game::Inventar;
using game::TargetActivePanel;

namespace {

// The template button carries a Text child because Labels() reads each offer's wording from there.
// The panel keeps this button as its _baseButton.
const char* kHud = R"([
  {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
    {"name": "ActionPanel", "components": [{"type": "RectTransform"}, {"type": "TargetActivePanel"}],
     "children": [
       {"name": "Template", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}],
        "children": [{"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}]}]}])";

// Each test sets objects around the player, runs frames so that the controller searches, then
// reads the panel's buttons or presses them. Frames run at 50 a second, so w.Frames(50) spans one
// search interval.
class SearchTest : public WorldTest {
protected:
    engine::SceneObject* player = nullptr;
    game::HumUserController* controller = nullptr;

    // The player comes from MakePlayer with an empty inventory already on it, so whatever a test
    // finds there later was moved by a press or put in by the test itself.
    void SetUp() override {
        w.Objects(kHud);
        player = &MakePlayer();
        controller = &player->AddComponent<game::HumUserController>();
    }
    // Dereferences the current panel unchecked, so it relies on the HUD that SetUp loads.
    TargetActivePanel& panel() { return *TargetActivePanel::inst(); }

    /// An object at `local` in the player's frame (the player faces +z).
    engine::SceneObject& Place(const std::string& name, engine::Vec3 local) {
        engine::SceneObject& o = world().CreateObject(name);
        // The point is converted to world space once, here. The object does not follow the player
        // afterwards.
        o.transform().SetPosition(player->transform().TransformPoint(local));
        return o;
    }
    // Items are added in list order, and the tests expect the buttons in that same order.
    Inventar& Container(const std::string& name, engine::Vec3 local, const Contents& items) {
        auto& inv = Place(name, local).AddComponent<Inventar>();
        Fill(inv, items);
        return inv;
    }
    std::vector<std::string> Labels() {
        std::vector<std::string> out;
        // Every button must have a Text in its children, as the result is not checked for null.
        // The strings follow the order of _buttons, so an index into them also fits Press().
        for (auto& b : panel()._buttons) out.push_back(b->sceneObject().GetComponentInChildren<engine::Text>()->text);
        return out;
    }
    // at() throws when there is no such button, so a missing offer fails the test instead of
    // reading past the end.
    void Press(size_t i) { panel()._buttons.at(i)->sceneObject().GetComponent<engine::Button>()->Press(); }
    // Null while the controller has no target.
    engine::Transform* Target() { return controller->_targetObj.get(); }
};

TEST_F(SearchTest, OffersEachKindOfAContainerAndAPressMovesItsCount) {
    Inventar& crate = Container("Crate", {0, 0, 2.5f}, {{GOTypes::Silver_Key, 1}, {GOTypes::Gun_Ammo, 30}});
    w.Frames(1);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Silver_Key (1)", "Gun_Ammo (30)"}));
    EXPECT_EQ(Target(), &crate.transform());

    // Index 1 is the ammunition, so all 30 rounds move in one press and the key stays behind.
    Press(1);
    EXPECT_EQ(ContentsOf(PlayerInventar(*player)), (Contents{{GOTypes::Gun_Ammo, 30}}));
    EXPECT_EQ(ContentsOf(crate), (Contents{{GOTypes::Silver_Key, 1}}));
    EXPECT_TRUE(panel()._buttons.empty());
    // The press drops the target along with the buttons. That lets the next search take the same
    // crate as a new target and build its buttons afresh.
    EXPECT_EQ(Target(), nullptr);

    w.Frames(50);  // the next search, a second later, offers what is left
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Silver_Key (1)"}));
}

TEST_F(SearchTest, SearchesOnceASecond) {
    Inventar& crate = Container("Crate", {0, 0, 2}, {{GOTypes::Gun_Ammo, 30}});
    w.Frames(1);
    // The crate now holds 20 while the button still offers 30. The press gives the player 30 and
    // leaves the crate with no entry.
    crate.AddObjects(GOTypes::Gun_Ammo, -10);
    Press(0);  // the built count still goes over whole
    EXPECT_EQ(ContentsOf(PlayerInventar(*player)), (Contents{{GOTypes::Gun_Ammo, 30}}));
    EXPECT_TRUE(crate.allObjects().empty());
    // Without something new to offer, an empty panel after 40 frames would prove nothing about the
    // timing.
    Fill(crate, {{GOTypes::Silver_Key, 1}});
    w.Frames(40);
    EXPECT_TRUE(panel()._buttons.empty()) << "searched again within the second";
    // 40 frames are 0.8 s and 55 are 1.1 s, so the one search between the two checks is what
    // brings the key up.
    w.Frames(15);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Silver_Key (1)"}));
}

TEST_F(SearchTest, TheSameObjectIsNotRebuiltBetweenPresses) {
    Inventar& crate = Container("Crate", {0, 0, 2}, {{GOTypes::Gun_Ammo, 30}});
    w.Frames(1);
    // The crate holds 35 from here on, yet the label keeps 30: the searches in the next 60 frames
    // find the target unchanged and leave its buttons alone.
    crate.AddObjects(GOTypes::Gun_Ammo, 5);
    w.Frames(60);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Gun_Ammo (30)"}));
}

// Both positions are in the player's frame, and `what` also becomes the test's name.
struct Choice {
    const char* what;
    engine::Vec3 first, second;
    const char* chosen;
};

class ChoiceTest : public SearchTest, public ::testing::WithParamInterface<Choice> {};

TEST_P(ChoiceTest, ChoosesAsThePlayerWouldSee) {
    const Choice& c = GetParam();
    // Creation order matters: "First" is the candidate already held when "Second" is compared with
    // it.
    Container("First", c.first, {{GOTypes::Gun_Ammo, 1}});
    Container("Second", c.second, {{GOTypes::Silver_Key, 1}});
    w.Frames(1);
    ASSERT_NE(Target(), nullptr);
    EXPECT_EQ(Target()->sceneObject().name(), c.chosen);
}

INSTANTIATE_TEST_SUITE_P(Candidates, ChoiceTest,
                         ::testing::Values(Choice{"nearer in front replaces", {0, 0, 2}, {0, 0, 1}, "Second"},
                                           Choice{"farther in front does not", {0, 0, 1}, {0, 0, 2}, "First"},
                                           Choice{"first behind stays", {0, 0, -1}, {0, 0, 2}, "First"},
                                           Choice{"nearer but beside does not", {0, 0, 2}, {1, 0, 0.3f}, "First"},
                                           Choice{"nearer in front of one behind", {0, 0, -2}, {0, 0, 1}, "Second"},
                                           Choice{"equally near keeps the first", {0, 0, 2}, {0, 0, 2}, "First"}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and each must be unique within the suite.
                             std::string n = info.param.what;
                             for (char& ch : n)
                                 if (ch == ' ') ch = '_';
                             return n;
                         });

TEST_F(SearchTest, ExactlyThreeMetresIsOutOfReachAndClearsThePanel) {
    Inventar& crate = Container("Crate", {0, 0, 2}, {{GOTypes::Gun_Ammo, 1}});
    w.Frames(1);
    ASSERT_EQ(panel()._buttons.size(), 1u);
    // The reach is exclusive: a candidate at exactly 3 m is still found but refused, and that
    // clears panel and target.
    crate.transform().SetPosition(player->transform().TransformPoint({0, 0, 3}));
    w.Frames(50);
    EXPECT_TRUE(panel()._buttons.empty());
    EXPECT_EQ(Target(), nullptr);
}

TEST_F(SearchTest, WithNothingToFindThePanelStaysAsItWas) {
    Inventar& crate = Container("Crate", {0, 0, 2}, {{GOTypes::Gun_Ammo, 1}});
    w.Frames(1);
    // Unlike a crate out of reach, a search without candidates does not touch the panel, so the
    // old label remains.
    crate.sceneObject().SetActive(false);  // no candidate at all now
    w.Frames(50);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Gun_Ammo (1)"}));
}

TEST_F(SearchTest, ThreeActionsStandInOneColumn) {
    Container("Crate", {0, 0, 2}, {{GOTypes::Gun, 1}, {GOTypes::Silver_Key, 1}, {GOTypes::Gun_Ammo, 3}});
    w.Frames(1);
    ASSERT_EQ(panel()._buttons.size(), 3u);
    // Each button stands 170 below the one before: -80, -250, -420.
    const float ys[] = {-80, -250, -420};
    for (size_t i = 0; i < 3; ++i) {
        engine::Vec3 p = panel()._buttons[i]->localPosition();
        EXPECT_FLOAT_EQ(p.x, 80);
        EXPECT_FLOAT_EQ(p.y, ys[i]);
        EXPECT_TRUE(panel()._buttons[i]->sceneObject().activeSelf());
    }
    EXPECT_FALSE(panel()._baseButton->sceneObject().activeSelf()) << "the template stays hidden";
}

TEST_F(SearchTest, ADoorIsOfferedOnlyWithItsKey) {
    auto& door = Place("Door", {0, 0, 2}).AddComponent<game::OpenDoor>();
    door._nededObj = GOTypes::Silver_Key;
    w.Frames(1);
    EXPECT_TRUE(panel()._buttons.empty());
    // The door becomes the target even though it has nothing to offer without the key.
    EXPECT_EQ(Target(), &door.transform());

    // Still the same target: not rebuilt until the search lets go of it.
    Fill(PlayerInventar(*player), {{GOTypes::Silver_Key, 1}});
    w.Frames(50);
    EXPECT_TRUE(panel()._buttons.empty());
    // World coordinates. At 5 m the door is out of reach, so one search drops it, and the next one
    // after its return builds the button with the key now in hand.
    door.transform().SetPosition({0, 0, 5});
    w.Frames(50);
    door.transform().SetPosition({0, 0, 2});
    w.Frames(50);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Door"}));
    Press(0);
    EXPECT_TRUE(door.isOpened());
    EXPECT_TRUE(panel()._buttons.empty());
}

TEST_F(SearchTest, AnActionWithoutAnIconIsNotShown) {
    // The save point is well within reach at 1 m, so distance is not what keeps the panel empty.
    Place("SavePoint", {0, 0, 1}).AddComponent<game::SavePoint>();
    w.Frames(1);
    EXPECT_TRUE(panel()._buttons.empty());
}

TEST_F(SearchTest, AContainerComesBeforeItsObjectsOwnAction) {
    engine::SceneObject& box = Place("Box", {0, 0, 2});
    Fill(box.AddComponent<Inventar>(), {{GOTypes::Gun_Ammo, 2}});
    box.AddComponent<game::TakeObject>()._goType = GOTypes::Shotgun;
    w.Frames(1);
    // A container entry shows its count in brackets, while the object's own action shows just its
    // name.
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Gun_Ammo (2)", "Shotgun"}));
}

TEST_F(SearchTest, TakingAnItemDestroysItAndEmptiesThePanel) {
    engine::SceneObject& item = Place("Shotgun", {0, 0, 1.5f});
    item.AddComponent<game::TakeObject>()._goType = GOTypes::Shotgun;
    // The Ref turns false once the object is destroyed. The plain reference `item` must not be
    // used after the press.
    engine::Ref<engine::SceneObject> ref = &item;
    w.Frames(1);
    Press(0);
    w.Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(ContentsOf(PlayerInventar(*player)), (Contents{{GOTypes::Shotgun, 1}}));
    EXPECT_TRUE(panel()._buttons.empty());
}

TEST_F(SearchTest, WalkingPastAgainShowsTheSameButtonsWithoutAllocating) {
    Inventar& crate = Container("Crate", {0, 0, 2}, {{GOTypes::Silver_Key, 1}, {GOTypes::Gun_Ammo, 30}});
    auto walkAwayAndBack = [&] {
        crate.transform().SetPosition(player->transform().TransformPoint({0, 0, 5}));
        w.Frames(50);
        EXPECT_TRUE(panel()._buttons.empty());
        crate.transform().SetPosition(player->transform().TransformPoint({0, 0, 2}));
        w.Frames(50);
    };
    w.Frames(1);
    ASSERT_EQ(panel()._buttons.size(), 2u);
    engine::Transform* first = panel()._buttons[0].get();
    // The first round trip is a warm-up, and only the second is counted.
    walkAwayAndBack();
    ASSERT_EQ(Labels(), (std::vector<std::string>{"Silver_Key (1)", "Gun_Ammo (30)"}));
    EXPECT_EQ(panel()._buttons[0].get(), first) << "the hidden button came back";
    // Labels() allocates, so it has to be called before this snapshot and not between it and the
    // comparison.
    const long before = testing_support::g_allocations.load();
    walkAwayAndBack();
    EXPECT_EQ(testing_support::g_allocations.load() - before, 0);
    Press(1);  // a button shown again runs what it offers now
    EXPECT_EQ(ContentsOf(PlayerInventar(*player)), (Contents{{GOTypes::Gun_Ammo, 30}}));
    EXPECT_TRUE(panel()._buttons.empty());
}

TEST_F(SearchTest, ThePanelFollowsItsObjectOnScreen) {
    engine::SceneObject& cam = world().CreateObject("Camera");
    cam.SetTag("MainCamera");
    auto& camera = cam.AddComponent<engine::Camera>();
    cam.transform().SetPosition({0, 1.6f, -4});
    // Half a metre to the side, the crate is off the screen's centre line, so a panel left in the
    // middle would fail the x check.
    Inventar& crate = Container("Crate", {0.5f, 0, 2}, {{GOTypes::Gun_Ammo, 1}});
    w.Frames(2);
    engine::Vec3 expected = camera.WorldToScreenPoint(crate.transform().position());
    engine::Vec3 at = TargetActivePanel::inst()->_rect->position();
    EXPECT_NEAR(at.x, expected.x, 0.01f);
    EXPECT_NEAR(at.y, expected.y, 0.01f);
}

}  // namespace

TEST_F(SearchTest, TheActionKeyPressesTheTopButton) {
    Inventar& crate = Container("Crate", {0, 0, 2.5f}, {{GOTypes::Silver_Key, 1}, {GOTypes::Gun_Ammo, 30}});
    w.Frames(1);
    ASSERT_EQ(Labels().size(), 2u);
    w.input().KeyDown(TargetActivePanel::kActionKey);
    w.Frames(1);
    w.input().KeyUp(TargetActivePanel::kActionKey);
    EXPECT_EQ(ContentsOf(PlayerInventar(*player)), (Contents{{GOTypes::Silver_Key, 1}})) << "as a click on it";
    EXPECT_EQ(ContentsOf(crate), (Contents{{GOTypes::Gun_Ammo, 30}}));
    EXPECT_TRUE(panel()._buttons.empty());
    // The panel is empty and the next search is not yet due, so this frame could move the
    // ammunition only if the one key press acted twice.
    w.Frames(1);
    EXPECT_EQ(ContentsOf(crate), (Contents{{GOTypes::Gun_Ammo, 30}})) << "one press, one action";
}
