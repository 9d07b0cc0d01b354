/*
 * Drives the on-screen joystick and touch button on a small canvas and checks what they report to
 * the input system. Stick and TouchButton build a scene from JSON and run one frame so that layout
 * and set-up are done before a test acts. Joystick tests call the pointer handlers directly and
 * read the axes, the drag events and the knob's position. Button tests feed touches or mouse input
 * and step frames, because the button picks them up while the world runs. The last two tests
 * resize the screen and expect both controls to work at their new places.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "game/player/ButtnUIByTouch.h"
#include "game/player/MobileJoystick.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using game::ButtnUIByTouch;
using game::MobileJoystick;

namespace {

// Both anchors sit in the lower left corner, so on an unscaled canvas the position is in screen
// pixels. The extra text is pasted straight after the first component and therefore must begin
// with a comma.
std::string Element(const std::string& name, Vec2 at, const std::string& extra = "") {
    return R"({"name": ")" + name + R"(", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
        "anchorMax": [0, 0], "sizeDelta": [80, 80], "anchoredPosition": [)" +
           std::to_string(at.x) + "," + std::to_string(at.y) + "]}" + extra + "]}";
}

// A joystick at (200, 150) on a canvas the size of the screen.
struct Stick {
    testing_support::TempDir dir;
    testing_support::TestWorld w;
    MobileJoystick* joy = nullptr;
    std::vector<Vec2> events;
    // The settings are pasted after the last property of the joystick, so they too must begin with
    // a comma, or be empty.
    explicit Stick(const std::string& settings, int screenWidth = 1280) {
        // The size is set before the objects are made, so the joystick starts with the width under
        // test.
        w->SetScreenSize(screenWidth, 720);
        w.Objects(R"([{"name": "HUD", "components": [{"type": "Canvas"}], "children": [
            {"name": "Joystick", "components": [
              {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
              {"type": "MobileJoystick", "trBackGround": "/HUD/Joystick/Base", "trStick": "/HUD/Joystick/Knob")" +
                  settings + R"(}],
             "children": [)" + Element("Base", {200, 150}) + "," + Element("Knob", {200, 150}) + "]}]}]");
        joy = w.Find("/HUD/Joystick")->GetComponent<MobileJoystick>();
        // The listener keeps a pointer to this Stick, so a Stick must not be copied or moved after
        // it is built.
        joy->onDragJoystick.AddListener([this](Vec2 d) { events.push_back(d); });
        w.Frames(1);
    }
    static PointerEventData At(Vec2 p) {
        PointerEventData e;
        e.position = p;
        return e;
    }
    Vec2 Knob() { return Vec2(w.Find("/HUD/Joystick/Knob")->GetComponent<RectTransform>()->position()); }
    Vec2 Base() { return Vec2(w.Find("/HUD/Joystick/Base")->GetComponent<RectTransform>()->position()); }
};

}  // namespace

TEST(MobileJoystick, TheRangeFollowsTheScreenWidth) {
    struct Case {
        // The range is 100 pixels at a width of 1280 and scales with the width, dropping the
        // fraction: 1920 gives 150, and 800 gives 62.5, kept as 62.
        int width, range;
    } cases[] = {{1280, 100}, {1920, 150}, {800, 62}};
    for (auto c : cases) {
        Stick s("", c.width);
        EXPECT_EQ(s.joy->MovementRange, c.range) << c.width;
    }
}

TEST(MobileJoystick, ADragSetsBothAxesWithinTheSquareAndReleaseCentresThem) {
    Stick s(R"(, "_fixStartPosition": true)");
    ASSERT_EQ(s.joy->m_StartPos, Vec2(200, 150));
    ASSERT_TRUE(Input::IsAxisRegistered("Horizontal") && Input::IsAxisRegistered("Vertical"));
    // The press is 10 pixels off the centre in both directions. A fixed joystick keeps its start
    // position and measures the drag from the press, so this offset must not show in the result.
    s.joy->OnPointerDown(Stick::At({210, 160}));
    s.joy->OnDrag(Stick::At({510, 200}));  // 300 right and 40 up from the press
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.4f);
    ASSERT_EQ(s.events.size(), 1u);
    // The event carries the horizontal value with its sign reversed, unlike the axis, which reads
    // +1.
    EXPECT_EQ(s.events[0], Vec2(-1, 0.4f));
    // Each direction is limited by itself: 300 right is cut to the range of 100 while 40 up stays,
    // which puts the knob at (200 + 100, 150 + 40).
    EXPECT_EQ(s.Knob(), Vec2(300, 190));
    s.joy->OnPointerUp(Stick::At({510, 200}));
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
    EXPECT_EQ(Input::GetAxis("Vertical"), 0);
    EXPECT_EQ(s.events.back(), Vec2(0, 0));
    EXPECT_EQ(s.Knob(), Vec2(200, 150));
    EXPECT_FALSE(s.joy->isMovingJoystick);
}

TEST(MobileJoystick, AFreeJoystickJumpsToTheFingerAndStaysThere) {
    Stick s("");
    s.joy->OnPointerDown(Stick::At({400, 300}));
    EXPECT_EQ(s.Base(), Vec2(400, 300));
    EXPECT_EQ(s.Knob(), Vec2(400, 300));
    s.joy->OnDrag(Stick::At({350, 250}));
    // The finger moved 50 pixels left and 50 down from where it landed, half the range of 100.
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -0.5f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), -0.5f);
    s.joy->OnPointerUp(Stick::At({350, 250}));
    // Layout runs again in these frames and must not pull the joystick back to its place in the
    // scene.
    s.w.Frames(2);  // through layouts
    EXPECT_EQ(s.Base(), Vec2(400, 300));
    EXPECT_EQ(s.Knob(), Vec2(400, 300));
}

TEST(MobileJoystick, OnlyAMovingJoystickOwnsAxesAndOnlyWhileEnabled) {
    {
        // The inner block ends this scene before the next is built, because both would share the
        // axes reached through Input's static calls.
        Stick s(R"(, "axesToUse": "OnlyVertical", "verticalAxisName": "Mouse Y")");
        EXPECT_TRUE(Input::IsAxisRegistered("Mouse Y"));
        EXPECT_FALSE(Input::IsAxisRegistered("Horizontal"));
        s.joy->SetEnabled(false);
        EXPECT_FALSE(Input::IsAxisRegistered("Mouse Y"));
    }
    Stick s(R"(, "typeJoystick": "ROTATION", "_fixStartPosition": true)");
    EXPECT_FALSE(Input::IsAxisRegistered("Horizontal"));
    s.joy->OnPointerDown(Stick::At({200, 150}));
    s.joy->OnDrag(Stick::At({150, 150}));
    // 50 pixels left is half the range, and the reversed sign makes it +0.5. A joystick of type
    // ROTATION speaks through this event alone; the axis stays at 0.
    EXPECT_EQ(s.events.back(), Vec2(0.5f, 0));
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
}

namespace {

// A "Fire2" button centred at (1100, 150).
struct TouchButton {
    testing_support::TestWorld w;
    ButtnUIByTouch* button = nullptr;
    explicit TouchButton(bool withHandler = true) {
        std::string handler = withHandler ? R"(, {"type": "VirtualButtonHandler", "Name": "Fire2"})" : "";
        w.Objects(R"([{"name": "HUD", "components": [{"type": "Canvas"}], "children": [)" +
                  Element("Gun", {1100, 150}, handler + R"(, {"type": "Image"}, {"type": "ButtnUIByTouch", "keyName": "Fire2"})") +
                  "]}]");
        button = w.Find("/HUD/Gun")->GetComponent<ButtnUIByTouch>();
        w.Frames(1);
    }
    VirtualInput& in() { return w.input(); }
    // Reads the button from the input system, the far end of the chain, whereas IsPressed() reads
    // the component. After a lift the first test below gives this state one more frame to follow.
    bool held() { return w.input().GetButton("Fire2"); }
};

}  // namespace

TEST(ButtnUIByTouch, AFingerThatBeginsInsideHoldsTheButtonUntilItLifts) {
    TouchButton b;
    EXPECT_EQ(b.button->centerPoint, Vec2(1100, 150));
    // The point lies inside the 80-pixel rectangle, which reaches 40 pixels from the centre, yet
    // it is not accepted: the touch area is smaller than the element.
    b.in().TouchBegin(3, {1100 + 31, 150});
    b.w.Frames(2);
    EXPECT_FALSE(b.button->IsPressed()) << "31 pixels out";
    b.in().TouchEnd(3, {1131, 150});
    b.w.Frames(2);

    // 10 right and 10 up is about 14 pixels from the centre, well inside. From here the button
    // follows finger 5 by its ID, so neither its sliding away nor another finger's lift releases
    // it.
    b.in().TouchBegin(5, {1110, 160});
    b.w.Frames(1);
    EXPECT_TRUE(b.button->IsPressed());
    EXPECT_EQ(b.button->fingerId, 5);
    b.in().TouchMove(5, {600, 400});  // slides far out
    b.in().TouchBegin(6, {300, 300});
    b.w.Frames(2);
    EXPECT_TRUE(b.held());
    b.in().TouchEnd(6, {300, 300});  // another finger lifting changes nothing
    b.w.Frames(2);
    EXPECT_TRUE(b.button->IsPressed());
    b.in().TouchEnd(5, {600, 400});
    b.w.Frames(1);
    EXPECT_FALSE(b.button->IsPressed());
    b.w.Frames(1);
    EXPECT_FALSE(b.held());
}

TEST(ButtnUIByTouch, ATouchWhoseFirstFrameHasNoPhysicsStepIsNeverSeenBeginning) {
    TouchButton b;
    b.w.Frames(1, 0.005f);  // leaves the physics clock just short of its next step
    // The button looks for beginning touches in the physics step. This touch's first frame lasts
    // 0.005 s and runs no step, and when steps run again the touch is no longer new, so it is
    // ignored although it rests on the centre.
    b.in().TouchBegin(1, {1100, 150});
    b.w.Frames(1, 0.005f);
    b.w.Frames(3);
    EXPECT_FALSE(b.button->IsPressed());
}

TEST(ButtnUIByTouch, WithoutAHandlerTheStateStays) {
    TouchButton b(false);
    // The touch lands on the exact centre, so the missing handler is what keeps the button
    // unpressed.
    b.in().TouchBegin(1, {1100, 150});
    b.w.Frames(2);
    EXPECT_FALSE(b.button->IsPressed());
    EXPECT_FALSE(b.held());
}

TEST(ButtnUIByTouch, TheMouseHoldsItWhileItsButtonIsDown) {
    TouchButton b;
    b.in().MouseMove({1100, 150});
    b.in().MouseButtonDown(0);
    b.w.Frames(2);
    EXPECT_TRUE(b.button->IsPressed());
    EXPECT_TRUE(b.held());
    b.in().MouseButtonUp(0);
    b.w.Frames(2);
    EXPECT_FALSE(b.held());
}

// The window is resized under the controls: the layout moves them, and they
// take their places afresh instead of keeping the old screen's pixels.
TEST(MobileJoystick, AfterTheScreenChangesSizeAFixedKnobStillRestsOnItsBase) {
    testing_support::TestWorld w;
    w.Objects(R"([{"name": "HUD", "components": [{"type": "Canvas"},
          {"type": "CanvasScaler", "referenceResolution": [1280, 720], "screenMatchMode": "Expand"}],
        "children": [{"name": "Joystick", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
          {"type": "MobileJoystick", "trBackGround": "/HUD/Joystick/Base", "trStick": "/HUD/Joystick/Knob",
           "_fixStartPosition": true}],
         "children": [)" + Element("Base", {200, 150}) + "," + Element("Knob", {200, 150}) + "]}]}]");
    auto* joy = w.Find("/HUD/Joystick")->GetComponent<MobileJoystick>();
    auto knob = [&] { return Vec2(w.Find("/HUD/Joystick/Knob")->GetComponent<RectTransform>()->position()); };
    w.Frames(1);
    ASSERT_EQ(knob(), Vec2(200, 150));
    w->SetScreenSize(640, 360);  // half the size: the canvas is drawn at half scale
    w.Frames(1);
    ASSERT_EQ(knob(), Vec2(100, 75));
    joy->OnPointerDown(Stick::At({100, 75}));
    // The range has followed the new width: 640 x 100 / 1280 = 50. The drag of 200 pixels is cut
    // to that, so the knob stops at 100 + 50.
    EXPECT_EQ(joy->MovementRange, 50);
    joy->OnDrag(Stick::At({300, 75}));
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1);
    EXPECT_EQ(knob(), Vec2(150, 75));
    joy->OnPointerUp(Stick::At({300, 75}));
    w.Frames(1);
    EXPECT_EQ(knob(), Vec2(100, 75)) << "back on the base, not where it rested on the old screen";
}

TEST(ButtnUIByTouch, AfterTheScreenChangesSizeItTakesTouchesWhereItNowIs) {
    testing_support::TestWorld w;
    // This button is anchored to the lower right corner, unlike those from Element, so its centre
    // depends on the screen width: 1280 - 100 = 1180 at first, then 800 - 100 = 700.
    w.Objects(R"([{"name": "HUD", "components": [{"type": "Canvas"}], "children": [
        {"name": "Gun", "components": [{"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0],
           "anchoredPosition": [-100, 100], "sizeDelta": [80, 80]}, {"type": "Image"},
          {"type": "VirtualButtonHandler", "Name": "Fire2"}, {"type": "ButtnUIByTouch", "keyName": "Fire2"}]}]}])");
    auto* button = w.Find("/HUD/Gun")->GetComponent<ButtnUIByTouch>();
    w.Frames(1);
    ASSERT_EQ(button->centerPoint, Vec2(1180, 100));
    w->SetScreenSize(800, 600);
    // The touch begins in the same frame as the resize, so the centre has to be renewed before the
    // touch is tested against it.
    w.input().TouchBegin(1, {700, 100});
    w.Frames(1);
    EXPECT_EQ(button->centerPoint, Vec2(700, 100));
    EXPECT_TRUE(button->IsPressed());
}
