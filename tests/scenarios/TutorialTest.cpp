// The tutorial scene played through with the virtual input alone, from the
// first hint to the closing cut scene and back to the menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "game/player/ButtnUIByTouch.h"
#include "game/player/HumAimatorController.h"
#include "game/player/HumWeaponContr.h"
#include "game/player/MobileJoystick.h"
#include "game/player/WeaponGun.h"
#include "game/progress/GameProgress.h"
#include "game/ui/LoadSceneBtn.h"
#include "game/world/InteractiveObject.h"
#include "game/world/inventory/Inventar.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using GOTypes = game::Inventar::GOTypes;

namespace {

struct Tutorial {
    testing_support::TestWorld w;
    SceneObject* player = nullptr;

    Tutorial() {
        w->LoadSceneFile("scenes/Tutorial.json");
        w.Frames(2);
        player = w->scene().FindWithTag("Player");
    }
    /// The step on screen now (the one active step of the chain), or "".
    std::string Step() {
        for (const char* name : {"Look", "Walk", "WalkAndLook", "Ammo", "Guns", "Shoot", "Inventory", "Finish"}) {
            SceneObject* o = w.Find(std::string("/Tutorial/") + name);
            if (o && o->activeInHierarchy()) return name;
        }
        return "";
    }
    void Hold(const char* axis, float value, float seconds) {
        w.input().script().SetAxis(axis, value);
        w->StepSeconds(seconds);
        w.input().script().SetAxis(axis, 0);
    }
    void Press(const char* button, int times) {
        for (int i = 0; i < times; ++i) {
            w.input().script().Tap(button);
            w->StepSeconds(0.3f);
        }
    }
    int Count(GOTypes t) {
        const int* n = player->GetComponent<game::Inventar>()->allObjects().Find(t);
        return n ? *n : 0;
    }
};

}  // namespace

TEST(TutorialScene, PlaysThroughFromTheFirstHintToTheClosingCutScene) {
    Tutorial t;
    ASSERT_TRUE(t.player);
    EXPECT_EQ(t.Step(), "Look");

    t.Hold("Mouse X", 1, 3.5f);
    t.w->StepSeconds(1.1f);
    EXPECT_EQ(t.Step(), "Walk");

    t.Hold("Horizontal", 1, 3.5f);
    t.w->StepSeconds(1.1f);
    EXPECT_EQ(t.Step(), "WalkAndLook");

    t.w.input().script().SetAxis("Mouse X", 1);
    t.Hold("Horizontal", -1, 3.5f);
    t.w.input().script().SetAxis("Mouse X", 0);
    t.w->StepSeconds(1.1f);
    // The cartridges come before the guns, so each gun taken out is loaded.
    ASSERT_EQ(t.Step(), "Ammo");
    EXPECT_EQ(t.Count(GOTypes::Gun_Ammo), 100);
    t.w->StepSeconds(1.1f);
    ASSERT_EQ(t.Step(), "Guns");
    EXPECT_EQ(t.Count(GOTypes::Gun), 1) << "the guns come with the step";
    EXPECT_EQ(t.Count(GOTypes::Shotgun), 1);
    EXPECT_EQ(t.Count(GOTypes::Machinegun), 1);

    t.Press("Fire2", 3);
    t.w->StepSeconds(1.1f);
    ASSERT_EQ(t.Step(), "Shoot");
    EXPECT_NE(t.player->GetComponent<game::HumAimatorController>()->CurrentGunNum(), 0) << "a gun in the hands";
    game::WeaponGun* gun = t.player->GetComponent<game::HumWeaponContr>()->Gun();
    ASSERT_TRUE(gun);
    EXPECT_GT(gun->PatronesCount(), 0) << "and it can shoot";

    t.Press("Fire1", 5);
    t.w->StepSeconds(1.1f);
    ASSERT_EQ(t.Step(), "Inventory");

    t.Press("Fire3", 2);
    t.w->StepSeconds(1.1f);
    ASSERT_EQ(t.Step(), "Finish");
    EXPECT_FALSE(game::GameProgress::GetSavedFilesExist(0));

    const int pistolsBefore = t.Count(GOTypes::Gun);
    t.Press("Submit", 1);
    t.w->StepSeconds(1.0f);
    EXPECT_EQ(t.Step(), "");
    EXPECT_EQ(t.Count(GOTypes::Gun), pistolsBefore + 1) << "the pistol to take along";
    EXPECT_TRUE(game::GameProgress::GetSavedFilesExist(0)) << "and the game is saved";

    // Two seconds later the closing cut scene comes up and takes the gear.
    t.w->StepSeconds(2.2f);
    SceneObject* closing = nullptr;
    for (SceneObject* o : t.w->scene().RootObjects())
        if (o->name() == "TutorialEnd") closing = o;
    ASSERT_TRUE(closing);
    EXPECT_FALSE(t.player->activeSelf());
    EXPECT_TRUE(t.player->GetComponent<game::Inventar>()->allObjects().empty());

    t.w->StepSeconds(5.2f);
    EXPECT_EQ(t.w->scene().buildIndex, 0) << "back at the main menu";
}

namespace {
std::vector<int> InteractiveIds(testing_support::TestWorld& w) {
    std::vector<int> ids;
    for (auto* o : w->scene().FindObjectsOfType<game::InteractiveObject>()) ids.push_back(o->UniqID());
    std::sort(ids.begin(), ids.end());
    return ids;
}
}  // namespace

// The tutorial plays in the level's own world, so the save it makes is a
// save of the level: loading it there must not lose any of the level's objects.
TEST(TutorialScene, ItsSaveKeepsEveryObjectOfTheLevel) {
    testing_support::TestWorld fresh;
    fresh->LoadScene(1);
    fresh.Frames(3);
    const std::vector<int> expected = InteractiveIds(fresh);
    ASSERT_FALSE(expected.empty());

    Tutorial t;
    t.w.Frames(3);
    game::GameProgress::SaveSlot(0);
    t.w->LoadScene(1);
    t.w.Frames(3);
    EXPECT_EQ(InteractiveIds(t.w), expected);
}

// Scenes are appended to the build list by many hands: the menu's button must
// still name the tutorial.
TEST(TutorialScene, TheMainMenuButtonOpensIt) {
    testing_support::TestWorld w;
    w->LoadScene(0);
    w.Frames(1);
    SceneObject* button = w.Find("/Canvas/TutorialButton");
    ASSERT_TRUE(button);
    auto* load = button->GetComponent<game::LoadSceneBtn>();
    ASSERT_TRUE(load);
    w->LoadScene(load->_sceneIndex);
    w.Frames(1);
    EXPECT_TRUE(w.Find("/Tutorial/Look"));
}

// Every step can be followed on a touch screen alone: each control a hint
// names is on the screen and drives what the step counts.
TEST(TutorialScene, EveryStepHasAnOnScreenControl) {
    Tutorial t;
    const struct {
        const char* path;
        const char* drives;
    } buttons[] = {{"/HUD/GunButton", "Fire2"},
                   {"/HUD/FireButton", "Fire1"},
                   {"/HUD/ItemsButton", "Fire3"},
                   {"/Tutorial/Finish/OkButton", "Submit"}};
    for (const auto& b : buttons) {
        SceneObject* o = t.w.Find(b.path);
        ASSERT_TRUE(o) << b.path;
        auto* touch = o->GetComponent<game::ButtnUIByTouch>();
        ASSERT_TRUE(touch) << b.path;
        EXPECT_EQ(touch->keyName, b.drives) << b.path;
    }
    const struct {
        const char* path;
        const char* horizontal;
        const char* vertical;
    } sticks[] = {{"/HUD/Joystick", "Horizontal", "Vertical"}, {"/HUD/LookStick", "Mouse X", "Mouse Y"}};
    for (const auto& s : sticks) {
        SceneObject* o = t.w.Find(s.path);
        ASSERT_TRUE(o) << s.path;
        auto* stick = o->GetComponent<game::MobileJoystick>();
        ASSERT_TRUE(stick) << s.path;
        EXPECT_EQ(stick->horizontalAxisName, s.horizontal) << s.path;
        EXPECT_EQ(stick->verticalAxisName, s.vertical) << s.path;
    }
}
