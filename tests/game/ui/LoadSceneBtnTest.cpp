/*
 * Checks when a LoadSceneBtn press loads its scene at once and when it first asks through
 * VarnModalWindow. The fixture starts in a scene whose buildIndex reads -1, so a later 0 or 1
 * proves that a load took place. A press only requests the scene, and the change is seen after a
 * frame.
 */
#include <gtest/gtest.h>

#include "engine/platform/Prefs.h"
#include "engine/ui/Button.h"
#include "game/ui/LoadSceneBtn.h"
#include "game/ui/VarnModalWindow.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using game::LoadSceneBtn;
using game::VarnModalWindow;

namespace {
struct SceneButton : ::testing::Test {
    SceneButton() {
        w->LoadSceneFile("scenes/Placeholder.json");  // index 2 of the build
        SceneObject& player = w->CreateObject("Player");
        player.SetTag("Player");
        player.transform().SetPosition({4, 0, 5});
        SceneObject& o = w->CreateObject("Button");
        button = &o.AddComponent<Button>();
        load = &o.AddComponent<LoadSceneBtn>();
        loading = &w->CreateObject("Loading");
        loading->SetActive(false);
        load->_activateObjOnLoad = loading;
        // Lets the components start, so that the Button's press reaches LoadSceneBtn.
        w.Frames(1);
    }
    testing_support::TestWorld w;
    Button* button;
    LoadSceneBtn* load;
    SceneObject* loading;
};
}  // namespace

TEST_F(SceneButton, IndexOneLoadsAtOnceEvenWhenAsking) {
    load->_sceneIndex = 1;
    load->_askQuestion = true;
    button->Press();
    EXPECT_FALSE(load->sceneObject().activeSelf());
    EXPECT_TRUE(loading->activeSelf());
    // Index 1 skips both the question and the saving of the player's position.
    EXPECT_FALSE(Prefs::HasKey("Player_X"));
    w.Frames(1);
    EXPECT_EQ(w->scene().buildIndex, 1);
}

TEST_F(SceneButton, OtherIndicesSaveThePlayerAskAndLoadOnlyOnSubmit) {
    load->_sceneIndex = 0;
    button->Press();
    // The position is saved by the press itself, before the question is answered, so a Cancel does
    // not undo it.
    EXPECT_FLOAT_EQ(Prefs::GetFloat("Player_X"), 4.0f);
    // Held as a Ref because it turns empty when the window is destroyed, where a raw pointer would
    // dangle.
    Ref<VarnModalWindow> first = VarnModalWindow::inst();
    ASSERT_TRUE(first);
    w.input().script().Tap("Cancel");
    w.Frames(2);
    EXPECT_FALSE(first);  // the window went
    EXPECT_EQ(w->scene().buildIndex, -1);
    EXPECT_TRUE(load->sceneObject().activeSelf());
    EXPECT_FALSE(loading->activeSelf());

    button->Press();
    w.input().script().Tap("Submit");
    w.Frames(1);
    EXPECT_EQ(w->scene().buildIndex, 0);
}

TEST_F(SceneButton, AskingCanBeSwitchedOff) {
    load->_sceneIndex = 0;
    load->_askQuestion = false;
    button->Press();
    EXPECT_FALSE(VarnModalWindow::inst());
    w.Frames(1);
    EXPECT_EQ(w->scene().buildIndex, 0);
}
