/*
 * Checks the menu button that wipes the saved game after asking in a modal window. MenuScene first
 * writes a save and some preferences, then the menu is loaded, and its first frame decides whether
 * the button shows. Press opens the window, and Answer taps a virtual button and runs the frame in
 * which the reply is handled. The tests then look at the save slot, the preferences, the button
 * and the window.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/data/Registry.h"
#include "engine/input/VirtualInput.h"
#include "engine/platform/Prefs.h"
#include "game/progress/BtnClearAllSave.h"
#include "game/progress/GameProgress.h"
#include "game/ui/VarnModalWindow.h"
#include "tests/support/TestWorld.h"

using engine::Prefs;
using engine::SceneObject;
using game::GameProgress;
using game::VarnModalWindow;

namespace {

// The menu's button, as a scene would hold it.
const char* kMenu = R"([
    {"name": "Menu", "children": [
        {"name": "ClearAll", "components": [
            {"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"},
            {"type": "BtnClearAllSave"}
        ]}
    ]}
])";

struct MenuScene {
    testing_support::TestWorld w;

    // Must run before the menu is loaded, because the button hides itself at start when there is
    // no save. The key "Other" has nothing to do with progress and shows that a yes clears
    // unrelated preferences too.
    void SaveSomething() {
        w->CreateObject("Player").SetTag("Player");
        GameProgress::SaveSlot(0);
        Prefs::SetInt("MainQuestProgress", 3);
        Prefs::SetFloat("Player_X", 2);
        Prefs::SetString("Other", "x");
    }
    SceneObject& Button() { return *w->scene().Find("/Menu/ClearAll"); }
    void Press() {
        // The button as a pointer would press it (the click listeners run).
        const auto* type = engine::Registry::Get().Find("Button");
        for (auto& c : Button().components())
            if (type->isInstance(*c)) type->FindMethod("Press")->call(*c);
    }
    void Answer(const char* button) {
        w->System<engine::VirtualInput>().script().Tap(button);
        w.Frames(1);
    }
};

}  // namespace

TEST(BtnClearAllSave, HiddenWithoutASave) {
    MenuScene s;
    s.w.Objects(kMenu);
    s.w.Frames(1);
    // The scene lists the button as active, so it was the component that switched it off.
    EXPECT_FALSE(s.Button().activeSelf());
}

TEST(BtnClearAllSave, YesDeletesTheSaveAndEveryPreference) {
    MenuScene s;
    s.SaveSomething();
    s.w.Objects(kMenu);
    s.w.Frames(1);
    ASSERT_TRUE(s.Button().activeSelf());

    s.Press();
    // The Ref turns false when the window is destroyed, which is how the test later sees that the
    // answer closed it.
    engine::Ref<VarnModalWindow> window = VarnModalWindow::inst();
    ASSERT_TRUE(window);
    // The one listener is the button's own subscription, made when it opened the window.
    EXPECT_EQ(window->onChoose.listenerCount(), 1u);
    s.w.Frames(1);
    EXPECT_TRUE(GameProgress::GetSavedFilesExist(0)) << "nothing happens before the answer";

    s.Answer("Submit");
    EXPECT_FALSE(GameProgress::GetSavedFilesExist(0));
    EXPECT_FALSE(Prefs::HasKey("MainQuestProgress"));
    EXPECT_FALSE(Prefs::HasKey("Player_X"));
    EXPECT_FALSE(Prefs::HasKey("Other"));
    EXPECT_FALSE(s.Button().activeSelf());
    EXPECT_FALSE(window);
}

TEST(BtnClearAllSave, NoKeepsEverything) {
    MenuScene s;
    s.SaveSomething();
    s.w.Objects(kMenu);
    s.w.Frames(1);
    s.Press();
    engine::Ref<VarnModalWindow> window = VarnModalWindow::inst();
    s.w.Frames(1);
    s.Answer("Cancel");
    EXPECT_TRUE(GameProgress::GetSavedFilesExist(0));
    EXPECT_EQ(Prefs::GetInt("MainQuestProgress"), 3);
    EXPECT_TRUE(s.Button().activeSelf());
    EXPECT_FALSE(window);

    // Asked again, a yes still works: the first answer left no stale
    // subscription behind.
    s.Press();
    s.w.Frames(1);
    s.Answer("Submit");
    EXPECT_FALSE(GameProgress::GetSavedFilesExist(0));
}

TEST(BtnClearAllSave, LeavesOtherWindowsAlone) {
    MenuScene s;
    s.SaveSomething();
    s.w.Objects(kMenu);
    s.w.Frames(1);
    s.Press();
    engine::Ref<VarnModalWindow> asked = VarnModalWindow::inst();
    // Another window opened meanwhile becomes the current one.
    VarnModalWindow::Show();
    // From here the current window is the second one, and the Cancel below must reach its listener
    // exactly once without touching the save.
    VarnModalWindow& other = *VarnModalWindow::inst();
    int otherHeard = 0;
    other.onChoose.AddListener([&](bool) { ++otherHeard; });
    s.w.Frames(1);
    s.Answer("Cancel");
    EXPECT_EQ(otherHeard, 1);
    EXPECT_TRUE(GameProgress::GetSavedFilesExist(0));
}
