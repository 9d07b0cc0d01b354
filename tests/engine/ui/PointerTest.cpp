/*
 * Feeds presses, moves and releases straight into the UI system and checks which element gets
 * them. Pointer calls are queued and handed out in the next frame, so a test runs a frame before
 * it looks at the results. An event goes to the topmost graphic under the pointer and from there
 * up to the nearest ancestor that handles it; the object that took a press keeps that pointer
 * until it comes up. Buttons report through their click listeners, while a recording component
 * shows the raw calls and their data.
 */
#include <gtest/gtest.h>

#include "engine/data/Registry.h"
#include "tests/engine/ui/UiHelpers.h"

using namespace engine;
using namespace ui_test;

namespace {

// Global because the scene loader creates the components that write to it; the fixture empties it
// before each test.
std::vector<std::string> g_log;

struct ClickLog : Behaviour {
    void First() { g_log.push_back("first"); }
    void Second() { g_log.push_back("second"); }
    // The names given here are what a click binding in scene data must use as its "method".
    static void Describe(Fields<ClickLog>& f) {
        f.Method("First", &ClickLog::First);
        f.Method("Second", &ClickLog::Second);
    }
};
REGISTER_COMPONENT(ClickLog);

/// Records every pointer call it gets.
struct PointerRecorder : Behaviour, IPointerDownHandler, IDragHandler, IPointerUpHandler {
    // calls and events grow together, so events[i] holds the data of calls[i]. A test that clears
    // only calls must not pair them by index afterwards.
    std::vector<std::string> calls;
    std::vector<PointerEventData> events;
    void OnPointerDown(const PointerEventData& e) override { Note("down", e); }
    void OnDrag(const PointerEventData& e) override { Note("drag", e); }
    void OnPointerUp(const PointerEventData& e) override { Note("up", e); }
    void Note(const char* what, const PointerEventData& e) {
        calls.push_back(what);
        events.push_back(e);
    }
};

// The world has to stay the first member, since the UI system and the canvas are obtained from it.
struct PointerFixture : ::testing::Test {
    testing_support::TestWorld w;
    UISystem& ui = w->System<UISystem>();
    SceneObject& canvas = MakeCanvas(*w);
    void SetUp() override { g_log.clear(); }
};

}  // namespace

TEST_F(PointerFixture, AClickOnAButtonsRectangleRunsItsListenersInOrder) {
    SceneObject& b = MakeRect(*w, canvas, "Button", Vec2(200, 100), Vec2(120, 40));
    b.AddComponent<Image>();
    Button& button = b.AddComponent<Button>();
    std::vector<int> order;
    button.onClick.AddListener([&] { order.push_back(1); });
    button.onClick.AddListener([&] { order.push_back(2); });
    button.onClick.AddListener([&] { order.push_back(3); });

    // The button covers x 140 to 260 and y 80 to 120, so (255, 115) hits and (261, 100) misses by
    // one pixel.
    Click(*w, Vec2(255, 115));  // inside, near a corner
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    Click(*w, Vec2(261, 100));  // just outside
    EXPECT_EQ(order.size(), 3u);

    // Down inside, up outside: no click; down outside, up inside: none either.
    ui.PointerDown(-1, Vec2(200, 100));
    // A click needs both ends of the press on the same button. Both failed presses are queued
    // together and handled by the one frame below.
    ui.PointerUp(-1, Vec2(400, 400));
    ui.PointerDown(-1, Vec2(400, 400));
    ui.PointerUp(-1, Vec2(200, 100));
    w.Frames(1);
    EXPECT_EQ(order.size(), 3u);
}

TEST_F(PointerFixture, ClicksWaitForTheNextFrameAndNeedAUsableButton) {
    SceneObject& b = MakeRect(*w, canvas, "Button", Vec2(100, 100));
    b.AddComponent<Image>();
    Button& button = b.AddComponent<Button>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });

    ui.PointerDown(-1, Vec2(100, 100));
    ui.PointerUp(-1, Vec2(100, 100));
    EXPECT_EQ(clicks, 0);
    w.Frames(1);
    EXPECT_EQ(clicks, 1);

    button.interactable = false;
    Click(*w, Vec2(100, 100));
    // Press obeys the same conditions as the pointer: it does nothing on a button that is not
    // interactable or, further down, not enabled.
    button.Press();
    EXPECT_EQ(clicks, 1);

    button.interactable = true;
    button.SetEnabled(false);
    Click(*w, Vec2(100, 100));
    button.Press();
    EXPECT_EQ(clicks, 1);

    button.SetEnabled(true);
    b.SetActive(false);
    Click(*w, Vec2(100, 100));
    EXPECT_EQ(clicks, 1);

    b.SetActive(true);
    // Unlike a pointer click, Press runs the listeners at once, with no frame needed.
    button.Press();
    EXPECT_EQ(clicks, 2);
}

// The bindings name Second before First, so the log shows that listeners run in the order of the
// data and not in the order the methods are declared or described.
TEST_F(PointerFixture, SceneDataBindsClickListenersByComponentAndMethod) {
    w->LoadSceneJson(R"({"objects": [
        {"name": "Log", "components": [{"type": "ClickLog"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Ok", "position": [300, 200, 0],
             "components": [
                {"type": "RectTransform", "sizeDelta": [80, 30]},
                {"type": "Image", "color": "#ff0000"},
                {"type": "Button", "onClick": [
                    {"target": "/Log", "component": "ClickLog", "method": "Second"},
                    {"target": "/Log", "component": "ClickLog", "method": "First"}]}]}]}]})");
    w.Frames(1);
    Click(*w, Vec2(300, 200));
    EXPECT_EQ(g_log, (std::vector<std::string>{"second", "first"}));
}

TEST_F(PointerFixture, TheTopMostElementTakesThePointer) {
    auto& back = MakeRect(*w, canvas, "Back", Vec2(100, 100)).AddComponent<PointerRecorder>();
    back.sceneObject().AddComponent<Image>();
    auto& front = MakeRect(*w, canvas, "Front", Vec2(100, 100)).AddComponent<PointerRecorder>();
    front.sceneObject().AddComponent<Image>();

    Click(*w, Vec2(100, 100));
    EXPECT_EQ(front.calls, (std::vector<std::string>{"down", "up"}));
    EXPECT_TRUE(back.calls.empty());

    // A later sibling lies on top; moving Front before Back changes that.
    front.transform().SetSiblingIndex(0);
    // The recorders keep adding up, so what the first click left has to go before the next one is
    // judged.
    front.calls.clear();
    Click(*w, Vec2(100, 100));
    EXPECT_EQ(back.calls.size(), 2u);
    EXPECT_TRUE(front.calls.empty());

    // Graphics that take no hits let the pointer through.
    back.GetComponent<Image>()->raycastTarget = false;
    back.calls.clear();
    Click(*w, Vec2(100, 100));
    // Back still lies on top here, but with its image out of the hit test the pointer reaches
    // Front behind it.
    EXPECT_EQ(front.calls.size(), 2u);
    EXPECT_TRUE(back.calls.empty());
}

TEST_F(PointerFixture, AHigherCanvasOrderDrawsAndHitsOnTop) {
    // Created before Late yet given the higher order, so creation order alone would put the wrong
    // canvas on top.
    SceneObject& overlay = MakeCanvas(*w, "Overlay", 5);
    SceneObject& late = MakeCanvas(*w, "Late", 0);
    auto& top = MakeRect(*w, overlay, "Top", Vec2(50, 50)).AddComponent<PointerRecorder>();
    top.sceneObject().AddComponent<Image>();
    auto& low = MakeRect(*w, late, "Low", Vec2(50, 50)).AddComponent<PointerRecorder>();
    low.sceneObject().AddComponent<Image>();
    MakeImage(*w, canvas, "Base", Vec2(50, 50));

    const auto& items = ui.BuildDrawList();
    ASSERT_EQ(items.size(), 3u);
    // The list runs from back to front, the reverse of the order in which hits are tried.
    EXPECT_EQ(items[0].graphic->sceneObject().name(), "Base");
    EXPECT_EQ(items[1].graphic->sceneObject().name(), "Low");
    EXPECT_EQ(items[2].graphic->sceneObject().name(), "Top");

    Click(*w, Vec2(50, 50));
    EXPECT_EQ(top.calls.size(), 2u);
    EXPECT_TRUE(low.calls.empty());
    // An inactive canvas takes no hits, so the same point now reaches Low.
    overlay.SetActive(false);
    Click(*w, Vec2(50, 50));
    EXPECT_EQ(low.calls.size(), 2u);
}

TEST_F(PointerFixture, EventsBubbleFromTheHitElementToTheNearestHandler) {
    // A joystick base with a knob image in front of it: touching the knob
    // still drives the base's handlers.
    SceneObject& base = MakeRect(*w, canvas, "Base", Vec2(150, 150), Vec2(200, 200));
    base.AddComponent<Image>();
    // The recorder sits on the base and the knob has no handler of its own, so a hit on the knob
    // must climb one level.
    auto& stick = base.AddComponent<PointerRecorder>();
    MakeImage(*w, base, "Knob", Vec2(150, 150), Vec2(60, 60));

    auto& ui = w->System<UISystem>();
    ui.PointerDown(3, Vec2(150, 150));
    ui.PointerMove(3, Vec2(170, 160));
    ui.PointerMove(3, Vec2(170, 160));  // no movement: no drag
    ui.PointerMove(3, Vec2(600, 500));  // far outside: the drag goes on
    ui.PointerUp(3, Vec2(600, 500));
    w.Frames(1);
    // Three moves give only two drags, because the repeated position is dropped. The release far
    // outside still reaches the base, which took the press.
    EXPECT_EQ(stick.calls, (std::vector<std::string>{"down", "drag", "drag", "up"}));
    EXPECT_EQ(stick.events[1].position, Vec2(170, 160));
    // The delta is measured from the previous position, (170, 160) - (150, 150), while
    // pressPosition stays at the start for the whole press.
    EXPECT_EQ(stick.events[1].delta, Vec2(20, 10));
    EXPECT_EQ(stick.events[2].pressPosition, Vec2(150, 150));
    EXPECT_EQ(stick.events[3].pointerId, 3);
    // The pressed object is the one that handles the event, not the knob that was hit.
    EXPECT_EQ(stick.events[0].pointerPress.get(), &base);
    EXPECT_FALSE(ui.IsPointerHeld(3));
}

// Each pointer id has its own press, so finger 1 coming up leaves finger 0 held on the left
// element.
TEST_F(PointerFixture, FingersAreRoutedEachOnTheirOwn) {
    auto& left = MakeRect(*w, canvas, "Left", Vec2(100, 100)).AddComponent<PointerRecorder>();
    left.sceneObject().AddComponent<Image>();
    auto& right = MakeRect(*w, canvas, "Right", Vec2(900, 100)).AddComponent<PointerRecorder>();
    right.sceneObject().AddComponent<Image>();

    ui.PointerDown(0, Vec2(100, 100));
    ui.PointerDown(1, Vec2(900, 100));
    ui.PointerMove(0, Vec2(120, 100));
    ui.PointerUp(1, Vec2(900, 100));
    w.Frames(1);
    EXPECT_EQ(left.calls, (std::vector<std::string>{"down", "drag"}));
    EXPECT_EQ(right.calls, (std::vector<std::string>{"down", "up"}));
    EXPECT_TRUE(ui.IsPointerHeld(0));

    // A lost up: the next down of the same finger ends the old press first.
    ui.PointerDown(0, Vec2(900, 100));
    w.Frames(1);
    EXPECT_EQ(left.calls.back(), "up");
    EXPECT_EQ(right.calls.back(), "down");

    // A cancelled pointer comes up without a click.
    ui.PointerCancel(0);
    w.Frames(1);
    EXPECT_EQ(right.calls.back(), "up");
    EXPECT_FALSE(ui.IsPointerHeld(0));
}

// A press that hits nothing is not tracked as held. The small image covers 95 to 105 on both axes,
// so (104, 96) counts as over the interface.
TEST_F(PointerFixture, APointerDownOutsideTheUIIsNotHeld) {
    MakeImage(*w, canvas, "Small", Vec2(100, 100), Vec2(10, 10));
    ui.PointerDown(-1, Vec2(500, 500));
    w.Frames(1);
    EXPECT_FALSE(ui.IsPointerHeld(-1));
    EXPECT_FALSE(ui.IsPointerOverUI(Vec2(500, 500)));
    EXPECT_TRUE(ui.IsPointerOverUI(Vec2(104, 96)));
}

TEST_F(PointerFixture, AHandlerDestroyingItsObjectDuringAClickIsSafe) {
    SceneObject& b = MakeRect(*w, canvas, "Button", Vec2(100, 100));
    b.AddComponent<Image>();
    Button& button = b.AddComponent<Button>();
    int clicks = 0;
    // The listener destroys the object of its own button while the click is being handed out.
    // Destruction waits until the frame's clicks are done, so the second queued click still finds
    // the button and Destroy is called for b twice.
    button.onClick.AddListener([&] {
        ++clicks;
        Destroy(b);
    });
    ui.PointerDown(-1, Vec2(100, 100));
    ui.PointerUp(-1, Vec2(100, 100));
    ui.PointerDown(-1, Vec2(100, 100));
    ui.PointerUp(-1, Vec2(100, 100));
    w.Frames(1);  // both clicks land in the frame before the destruction
    EXPECT_EQ(clicks, 2);
    Click(*w, Vec2(100, 100));
    EXPECT_EQ(clicks, 2);
    // The image went with its object, so nothing is left to draw or hit.
    EXPECT_TRUE(ui.BuildDrawList().empty());
}
