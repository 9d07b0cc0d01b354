/*
 * Opens modal yes/no windows and answers them through the virtual Submit and Cancel buttons or
 * through clicks on the window's own buttons. Show makes a window and makes it the current one,
 * handlers on onChoose write their answers to a shared log, and a frame delivers the press. The
 * log shows who was told what and in which order. Ref handles watch whether a window still exists,
 * since an answered window goes away at the end of its frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/VirtualInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/ui/VarnModalWindow.h"
#include "tests/support/TestWorld.h"

using engine::SceneObject;
using game::VarnModalWindow;

namespace {

struct ModalScene {
    testing_support::TestWorld w;
    // Holds the answers as "who:yes" or "who:no" in the order the handlers ran, so a comparison
    // with it checks order as well as content.
    std::vector<std::string> heard;

    engine::VirtualInput& input() { return w->System<engine::VirtualInput>(); }
    /// Shows a window and subscribes a logger named `who`.
    VarnModalWindow& Show(const std::string& who) {
        VarnModalWindow::Show();
        // The current window is the newest one, so right after Show this is the window just made,
        // even with others open.
        VarnModalWindow* window = VarnModalWindow::inst().get();
        EXPECT_NE(window, nullptr);
        Listen(*window, who);
        return *window;
    }
    // The handler keeps a pointer to this ModalScene, which therefore has to stay in place for as
    // long as the window may answer.
    engine::Event<bool>::Handle Listen(VarnModalWindow& window, const std::string& who) {
        return window.onChoose.AddListener(
            [this, who](bool yes) { heard.push_back(who + (yes ? ":yes" : ":no")); });
    }
    /// Clicks the centre of an on-screen element with the mouse.
    void Click(SceneObject& element) {
        engine::Vec2 min, max;
        element.GetComponent<engine::RectTransform>()->ScreenBounds(min, max);
        engine::Vec2 at = (min + max) * 0.5f;
        auto& ui = w->System<engine::UISystem>();
        // Down and up at the same point, with no frame between them, make one complete click.
        ui.PointerDown(-1, at);
        ui.PointerUp(-1, at);
    }
};

}  // namespace

TEST(VarnModalWindow, ShowMakesAWindowFromTheContentAsset) {
    ModalScene s;
    VarnModalWindow::Show();
    // The Ref remembers this very window, while inst() moves on to the next one when Show is
    // called again.
    engine::Ref<VarnModalWindow> first = VarnModalWindow::inst();
    ASSERT_TRUE(first);
    SceneObject& root = first->sceneObject();
    EXPECT_NE(root.GetComponent<engine::Canvas>(), nullptr);
    auto* question = root.scene().Find("ModalWindow/Panel/Question");
    ASSERT_NE(question, nullptr);
    EXPECT_FALSE(question->GetComponent<engine::Text>()->text.empty());

    VarnModalWindow::Show();
    EXPECT_TRUE(VarnModalWindow::inst());
    EXPECT_FALSE(VarnModalWindow::inst() == first.get()) << "a second call makes a second window";
    EXPECT_TRUE(first) << "nothing closes the first";
}

TEST(VarnModalWindow, EachButtonAnswersEveryHandlerInOrderAndCloses) {
    const struct {
        const char* button;
        const char* answer;
    } cases[] = {{"Submit", "yes"}, {"Cancel", "no"}};
    for (const auto& c : cases) {
        ModalScene s;
        VarnModalWindow& window = s.Show("a");
        s.Listen(window, "b");
        // The Ref does not keep the window alive and turns false once the window is destroyed.
        engine::Ref<VarnModalWindow> alive = &window;
        s.w.Frames(3);
        EXPECT_TRUE(s.heard.empty());
        s.input().script().Tap(c.button);
        s.w.Frames(1);
        std::string a = std::string("a:") + c.answer, b = std::string("b:") + c.answer;
        EXPECT_EQ(s.heard, (std::vector<std::string>{a, b})) << c.button;
        EXPECT_FALSE(alive) << "the window is gone at the end of the frame";
        // More frames after the answer show that a closed window does not report a second time.
        s.w.Frames(3);
        EXPECT_EQ(s.heard.size(), 2u);
    }
}

TEST(VarnModalWindow, OnePressAnswersEveryOpenWindow) {
    ModalScene s;
    s.Show("first");
    s.Show("second");
    s.w.Frames(1);
    // The first window does not use the press up: both are answered in the same frame, in the
    // order they were opened.
    s.input().script().Tap("Cancel");
    s.w.Frames(1);
    EXPECT_EQ(s.heard, (std::vector<std::string>{"first:no", "second:no"}));
}

TEST(VarnModalWindow, BothButtonsInOneFrameSayYesThenNoToThoseStillListening) {
    ModalScene s;
    VarnModalWindow& window = s.Show("stays");
    // A handler that leaves on its first answer.
    engine::Event<bool>::Handle leaving = 0;
    // The handler needs its own handle to remove itself, but the handle is known only after
    // AddListener returns. So it is declared first and captured by reference.
    leaving = window.onChoose.AddListener([&](bool yes) {
        s.heard.push_back(yes ? "leaves:yes" : "leaves:no");
        window.onChoose.RemoveListener(leaving);
    });
    engine::Ref<VarnModalWindow> alive = &window;
    s.w.Frames(1);
    s.input().script().Tap("Submit");
    s.input().script().Tap("Cancel");
    s.w.Frames(1);
    // Yes goes to both handlers, and the second removes itself during that call, so no reaches
    // just the first. The window closes at the end of the frame, which is why the no is still sent
    // after the yes.
    EXPECT_EQ(s.heard, (std::vector<std::string>{"stays:yes", "leaves:yes", "stays:no"}));
    EXPECT_FALSE(alive);
}

TEST(VarnModalWindow, OnScreenButtonsPressSubmitAndCancel) {
    const struct {
        const char* element;
        const char* button;
        const char* answer;
    } cases[] = {{"ModalWindow/Panel/Yes", "Submit", "w:yes"},
                 {"ModalWindow/Panel/No", "Cancel", "w:no"}};
    for (const auto& c : cases) {
        ModalScene s;
        VarnModalWindow& window = s.Show("w");
        s.w.Frames(1);
        SceneObject* element = window.sceneObject().scene().Find(c.element);
        ASSERT_NE(element, nullptr);
        s.Click(*element);
        // A click may take more than one frame to become a button press and an answer, so up to
        // four are allowed, stopping at the first answer.
        for (int i = 0; i < 4 && s.heard.empty(); ++i) s.w.Frames(1);
        EXPECT_EQ(s.heard, (std::vector<std::string>{c.answer}));
        s.w.Frames(2);
        // The on-screen button must let go of the virtual button when its window goes away. A
        // press left held could otherwise outlast the window.
        EXPECT_FALSE(s.input().GetButton(c.button)) << "the press ends with the window";
        EXPECT_EQ(s.heard.size(), 1u);
    }
}

TEST(VarnModalWindow, CurrentWindowBelongsToTheRun) {
    {
        // The inner scope destroys this world before the next is made, so a current window left
        // over from it would show in the check below.
        ModalScene s;
        VarnModalWindow::Show();
        EXPECT_TRUE(VarnModalWindow::inst());
    }
    ModalScene fresh;
    EXPECT_FALSE(VarnModalWindow::inst());
}
