/*
 * Pauses and resumes the game in small worlds built from JSON and in scenes loaded by build index,
 * and checks what happens to game time. Most tests go through PauseScene, which taps the virtual
 * Pause button and runs a frame, then read the menu, its panel and the global Time. Time can be
 * held by the pause and by an advertisement at once, so several checks ask who still holds it. The
 * PauseScreen tests work on the loaded scenes and invoke the buttons' click events directly.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/input/VirtualInput.h"
#include "engine/platform/AdService.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ui/PauseMenu.h"
#include "game/ui/SettingsScreen.h"
#include "game/ui/VarnModalWindow.h"
#include "tests/support/TestWorld.h"

using engine::Time;

namespace {

/// Counts what game time drives: physics steps and a repeating timer.
struct Clockwork : engine::Behaviour {
    int steps = 0;
    int ticks = 0;
    void OnStart() override { CallRepeating(&Clockwork::Tick, 0.1f, 0.1f); }
    void OnPhysicsStep() override { ++steps; }
    void Tick() { ++ticks; }
    static void Describe(engine::Fields<Clockwork>& f) { f.Method("Tick", &Clockwork::Tick); }
};
REGISTER_COMPONENT(Clockwork);

struct PauseScene {
    testing_support::TestWorld w;
    // One frame runs here so that the components have started before a test uses them. The panel
    // is a child of the menu's own object, and the menu refers to it by path.
    PauseScene() {
        w.Objects(R"([{"name": "Clock", "components": [{"type": "Clockwork"}]},
                      {"name": "Pause", "components": [{"type": "PauseMenu", "_pausePanel": "/Pause/Panel"}],
                       "children": [{"name": "Panel"}]}])");
        w.Frames(1);
    }
    Clockwork& clock() { return *w.Find("/Clock")->GetComponent<Clockwork>(); }
    game::PauseMenu& menu() { return *w.Find("/Pause")->GetComponent<game::PauseMenu>(); }
    bool panelShown() { return w.Find("/Pause/Panel")->activeSelf(); }
    // The scripted tap takes effect in the frame that follows, so callers can check the result
    // right after this returns.
    void Press() {
        w.input().script().Tap("Pause");
        w.Frames(1);
    }
};

}  // namespace

TEST(PauseMenu, PauseStopsPhysicsAndTimersAndResumeBringsBackTheScale) {
    PauseScene s;
    EXPECT_FALSE(s.panelShown());
    // A scale other than 1 tells a resume that restores the earlier value from one that simply
    // sets 1.
    Time::SetScale(0.5f);
    // A frame is 0.02 s, so 20 frames at half scale give about 0.2 s of game time, enough to pass
    // the timer's first 0.1 s.
    s.w.Frames(20);
    EXPECT_GT(s.clock().steps, 0);
    EXPECT_GT(s.clock().ticks, 0);

    s.Press();
    EXPECT_TRUE(s.menu().paused());
    EXPECT_TRUE(s.panelShown());
    EXPECT_EQ(Time::Scale(), 0.0f);
    // The counts are taken after the frame that paused, so steps made earlier in that frame do not
    // matter to the comparison below.
    const int steps = s.clock().steps, ticks = s.clock().ticks;
    const float now = Time::Now();
    // At full speed these frames would be 2 s, or about 20 ticks, so exact equality shows that
    // nothing leaks through.
    s.w.Frames(100);
    EXPECT_EQ(s.clock().steps, steps);
    EXPECT_EQ(s.clock().ticks, ticks);
    EXPECT_EQ(Time::Now(), now);

    s.Press();  // the same button goes on
    EXPECT_FALSE(s.menu().paused());
    EXPECT_FALSE(s.panelShown());
    EXPECT_EQ(Time::Scale(), 0.5f);
    s.w.Frames(40);
    EXPECT_GT(s.clock().steps, steps);
    EXPECT_GT(s.clock().ticks, ticks);
}

// The scale is 0 as long as one hold remains, and ending the video or the pause releases just its
// own.
TEST(PauseMenu, AnAdvertisementAndThePauseEachKeepTheirOwnHold) {
    PauseScene s;
    auto& ads = s.w->System<engine::AdService>();
    ads.Initialize("1234");
    ads.QueueResult(engine::ShowResult::Finished);
    s.w.Frames(1);
    // Paused with a video on: the video ends, the game stays paused.
    ads.Show("video");
    s.w.Frames(1);
    s.menu().Pause();
    // The video ends here although game time stands still, so its end must not depend on game
    // time.
    s.w.Frames(3);
    EXPECT_FALSE(ads.isShowing());
    EXPECT_EQ(Time::Scale(), 0.0f);
    s.menu().Resume();
    EXPECT_EQ(Time::Scale(), 1.0f);

    // A video over the pause screen: resuming leaves the video's hold alone.
    ads.SetPlacements({{"video", 5, 2}});
    s.menu().Pause();
    ads.Show("video");
    // With the new placement the video is still showing after two frames, so lifting the pause is
    // not enough to start time.
    s.w.Frames(2);
    s.menu().Resume();
    EXPECT_TRUE(ads.isShowing());
    EXPECT_EQ(Time::Scale(), 0.0f);
    // 300 frames are 6 s, long enough for the video to end. Its hold was the last one, and the
    // scale goes back to 1.
    s.w.Frames(300);
    EXPECT_FALSE(ads.isShowing());
    EXPECT_EQ(Time::Scale(), 1.0f);
}

TEST(PauseMenu, TheButtonIsLeftToAnOpenQuestionOrTheSettings) {
    PauseScene s;
    game::VarnModalWindow::Show();
    s.w.Frames(1);
    s.Press();
    EXPECT_FALSE(s.menu().paused());

    // This PauseMenu has no _pausePanel, so the last press also shows that pausing works with no
    // panel to switch on.
    s.w.Objects(R"([{"name": "Pause", "components": [{"type": "PauseMenu"}]},
                    {"name": "Settings", "components": [{"type": "SettingsScreen"}]}])");
    s.w.Frames(1);
    auto* menu = s.w.Find("/Pause")->GetComponent<game::PauseMenu>();
    s.Press();
    EXPECT_FALSE(menu->paused());
    s.w.input().script().Tap("Cancel");  // closes the settings
    s.w.Frames(1);
    // The settings object has to be gone before the next press, or the button would still be left
    // to it.
    ASSERT_EQ(s.w.Find("/Settings"), nullptr);
    s.Press();
    EXPECT_TRUE(menu->paused());
}

TEST(PauseMenu, LeavingTheSceneWhilePausedLetsTimeRunAgain) {
    PauseScene s;
    s.Press();
    ASSERT_TRUE(Time::held());
    // Nobody resumes here: the hold has to go away with the scene that owned the menu. The load is
    // requested now and done in the next frame.
    s.w->RequestSceneLoad(0);
    s.w.Frames(1);
    EXPECT_FALSE(Time::held());
    const float now = Time::Now();
    s.w.Frames(5);
    EXPECT_GT(Time::Now(), now);
}

TEST(PauseScreen, TheLevelPausesAndGoesBackToTheMenuThroughANamedQuestion) {
    testing_support::TestWorld w;
    w->LoadScene(1);
    w.Frames(2);
    w.input().script().Tap("Pause");
    w.Frames(2);
    ASSERT_TRUE(w.Find("/PauseScreen/Panel")->activeSelf());
    EXPECT_TRUE(Time::held());

    // Invoking the event runs the button's handlers without a pointer or a position on screen.
    w.Find("/PauseScreen/Panel/Box/MainMenu")->GetComponent<engine::Button>()->onClick.Invoke();
    w.Frames(1);
    game::VarnModalWindow* window = game::VarnModalWindow::inst().get();
    ASSERT_NE(window, nullptr);
    auto* question = window->transform().FindDeep("Question");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->sceneObject().GetComponent<engine::Text>()->text, "Return to the main menu?");
    // Escape answers the question, not the pause.
    w.input().script().Tap("Cancel");
    // Both taps fall into the same frame, which begins with the question open. The panel staying
    // up and the scene staying at 1 show that the answer was no and that the game was not resumed.
    w.input().script().Tap("Pause");
    w.Frames(2);
    EXPECT_TRUE(w.Find("/PauseScreen/Panel")->activeSelf());
    EXPECT_EQ(w->scene().buildIndex, 1);

    // The first question is answered, so the button has to ask again. Submit then says yes, and
    // the load of scene 0 also releases the pause's hold.
    w.Find("/PauseScreen/Panel/Box/MainMenu")->GetComponent<engine::Button>()->onClick.Invoke();
    w.input().script().Tap("Submit");
    w.Frames(3);
    EXPECT_EQ(w->scene().buildIndex, 0);
    EXPECT_FALSE(Time::held());
}

TEST(PauseScreen, QuitButtonsAskTheGameToStop) {
    const struct {
        int scene;
        const char* path;
    } cases[] = {{0, "/Canvas/QuitButton"}, {1, "/PauseScreen/Panel/Box/Quit"}};
    for (const auto& c : cases) {
        // A new world for each case starts with quitRequested unset, so the first case cannot make
        // the second one pass.
        testing_support::TestWorld w;
        w->LoadScene(c.scene);
        w.Frames(1);
        ASSERT_NE(w.Find(c.path), nullptr) << c.path;
        EXPECT_FALSE(w->quitRequested);
        // The request is made inside the click itself, with no frame in between.
        w.Find(c.path)->GetComponent<engine::Button>()->onClick.Invoke();
        EXPECT_TRUE(w->quitRequested) << c.path;
    }
}
