/*
 * Drives VirtualInput with raw events (keys, mouse, pad, touches, on-screen buttons, scripts) and
 * checks what game code reads back, either from the object itself or through the static Input
 * calls. Events are queued as they arrive and show only once a frame begins, so the tests follow a
 * pattern of event, Frame(), then expectations. Axes set through Input::SetAxis are the exception
 * and read back at once. Button, key and touch changes are visible as down, up or phase for one
 * frame, while held states last until they are released.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/VirtualButtonHandler.h"
#include "engine/input/VirtualInput.h"
#include "tests/support/TestWorld.h"

using engine::GamePadAxis;
using engine::GamePadButton;
using engine::Input;
using engine::Key;
using engine::TouchPhase;
using engine::Vec2;
using engine::VirtualInput;

namespace {

/// Records what a component sees of one button in each physics step and frame.
class ButtonProbe : public engine::Behaviour {
public:
    // Virtual button to watch; both callbacks read this same name, so their records can be
    // compared.
    std::string button = "Fire1";
    struct Seen {
        bool held, down, up;
        bool operator==(const Seen&) const = default;
    };
    // One entry per callback in call order, so the index is the number of the step or frame since
    // the probe was added.
    std::vector<Seen> steps, frames;
    /// Presses or releases from inside a physics step, as an on-screen button does.
    std::function<void()> inStep;

    void OnPhysicsStep() override {
        steps.push_back(
            {Input::GetButton(button), Input::GetButtonDown(button), Input::GetButtonUp(button)});
        // The exchange empties inStep before calling it, so the action runs in one step only. It
        // comes after the record, so that step's entry shows the state before the action.
        if (inStep) std::exchange(inStep, nullptr)();
    }
    void OnFrame() override {
        frames.push_back(
            {Input::GetButton(button), Input::GetButtonDown(button), Input::GetButtonUp(button)});
    }
};

// GoogleTest builds a new fixture for each test, so no key, axis or touch carries over. The world
// must stay declared above input, because members are initialized in declaration order and input
// is taken from the world.
class VirtualInputTest : public ::testing::Test {
protected:
    testing_support::TestWorld w;
    VirtualInput& input = w->System<VirtualInput>();
    void Frame() { w.Frames(1); }
};

using Seen = ButtonProbe::Seen;
// The values are in the order held, down, up. A press counts as held in its first frame, and a
// release is no longer held in the frame that reports it.
constexpr Seen kIdle{false, false, false};
constexpr Seen kPressed{true, true, false};
constexpr Seen kHeld{true, false, false};
constexpr Seen kReleased{false, false, true};

}  // namespace

TEST_F(VirtualInputTest, AButtonPressedForFrameNIsPressedThisFrameInNOnly) {
    auto& probe = w->CreateObject("Probe").AddComponent<ButtonProbe>();
    Frame();  // frame 1: nothing
    input.PressButton("Fire1");
    Frame();  // frame 2: down
    Frame();  // frame 3: held
    input.ReleaseButton("Fire1");
    Frame();  // frame 4: up
    Frame();  // frame 5: nothing
    const std::vector<Seen> expected = {kIdle, kPressed, kHeld, kReleased, kIdle};
    EXPECT_EQ(probe.frames, expected);
    // Comparing whole vectors also proves that each of the five frames ran exactly one physics
    // step.
    EXPECT_EQ(probe.steps, expected) << "physics steps see the frame's flags too";
}

TEST_F(VirtualInputTest, APressMadeInsideAPhysicsStepShowsInTheNextFrame) {
    auto& probe = w->CreateObject("Probe").AddComponent<ButtonProbe>();
    probe.inStep = [] { Input::PressButton("Fire1"); };
    w.Frames(3);
    // The step of frame 1 makes the press, yet OnFrame of that same frame still sees idle; the
    // press becomes down in frame 2 and held in frame 3.
    const std::vector<Seen> expected = {kIdle, kPressed, kHeld};
    EXPECT_EQ(probe.frames, expected);
}

TEST_F(VirtualInputTest, EverySourceOfAVirtualButtonPressesAndReleasesIt) {
    struct Case {
        const char* what;
        const char* button;
        // std::function gives the generic lambdas in the table one common type, with auto&
        // becoming VirtualInput&.
        std::function<void(VirtualInput&)> press, release;
    };
    const Case cases[] = {
        {"left Control", "Fire1", [](auto& i) { i.KeyDown(Key::LeftControl); },
         [](auto& i) { i.KeyUp(Key::LeftControl); }},
        {"mouse left", "Fire1", [](auto& i) { i.MouseButtonDown(0); },
         [](auto& i) { i.MouseButtonUp(0); }},
        {"pad A", "Fire1", [](auto& i) { i.GamePadButtonDown(GamePadButton::A); },
         [](auto& i) { i.GamePadButtonUp(GamePadButton::A); }},
        {"on-screen", "Fire1", [](auto& i) { i.PressButton("Fire1"); },
         [](auto& i) { i.ReleaseButton("Fire1"); }},
        {"script", "Fire1", [](auto& i) { i.script().Hold("Fire1"); },
         [](auto& i) { i.script().Release("Fire1"); }},
        {"mouse right", "Fire2", [](auto& i) { i.MouseButtonDown(1); },
         [](auto& i) { i.MouseButtonUp(1); }},
        {"pad B", "Fire2", [](auto& i) { i.GamePadButtonDown(GamePadButton::B); },
         [](auto& i) { i.GamePadButtonUp(GamePadButton::B); }},
        {"mouse middle", "Fire3", [](auto& i) { i.MouseButtonDown(2); },
         [](auto& i) { i.MouseButtonUp(2); }},
        {"Tab", "Fire3", [](auto& i) { i.KeyDown(Key::Tab); }, [](auto& i) { i.KeyUp(Key::Tab); }},
        {"Return", "Submit", [](auto& i) { i.KeyDown(Key::Return); },
         [](auto& i) { i.KeyUp(Key::Return); }},
        {"Space", "Submit", [](auto& i) { i.KeyDown(Key::Space); },
         [](auto& i) { i.KeyUp(Key::Space); }},
        {"Escape", "Cancel", [](auto& i) { i.KeyDown(Key::Escape); },
         [](auto& i) { i.KeyUp(Key::Escape); }},
        {"a name no binding has", "Jump", [](auto& i) { i.PressButton("Jump"); },
         [](auto& i) { i.ReleaseButton("Jump"); }},
    };
    // All cases share one input object, so each must end idle or the next one's first check would
    // fail.
    for (const Case& c : cases) {
        // Reads the state anew at each call, so one lambda serves every stage of the case.
        auto seen = [&] {
            return Seen{input.GetButton(c.button), input.GetButtonDown(c.button),
                        input.GetButtonUp(c.button)};
        };
        c.press(input);
        EXPECT_EQ(seen(), kIdle) << c.what << ": nothing before the next frame";
        Frame();
        EXPECT_EQ(seen(), kPressed) << c.what;
        Frame();
        EXPECT_EQ(seen(), kHeld) << c.what;
        c.release(input);
        Frame();
        EXPECT_EQ(seen(), kReleased) << c.what;
        Frame();
        EXPECT_EQ(seen(), kIdle) << c.what;
    }
    // An unknown name reads as not held rather than failing.
    EXPECT_FALSE(input.GetButton("NoSuchButton"));
}

TEST_F(VirtualInputTest, ATapInsideOneFrameIsStillSeen) {
    input.KeyDown(Key::LeftControl);
    input.KeyUp(Key::LeftControl);
    Frame();
    EXPECT_TRUE(input.GetButtonDown("Fire1"));
    // Down and up are both reported in the one frame, while held is false because the key is
    // already up when the frame begins. Reading only the held state would miss such a tap.
    EXPECT_TRUE(input.GetButtonUp("Fire1"));
    EXPECT_FALSE(input.GetButton("Fire1"));
    EXPECT_TRUE(input.GetKeyDown(Key::LeftControl));
    EXPECT_TRUE(input.GetKeyUp(Key::LeftControl));
    Frame();
    EXPECT_FALSE(input.GetButtonDown("Fire1"));
    EXPECT_FALSE(input.GetButtonUp("Fire1"));
}

TEST_F(VirtualInputTest, TwoSourcesHoldOneButtonUntilBothLetGo) {
    input.KeyDown(Key::LeftControl);
    Frame();
    input.PressButton("Fire1");
    Frame();
    // Down and up describe the button as a whole, not its sources: a second source joining gives
    // no new down, and the first one leaving gives no up while the other still holds.
    EXPECT_FALSE(input.GetButtonDown("Fire1")) << "already held";
    input.KeyUp(Key::LeftControl);
    Frame();
    EXPECT_TRUE(input.GetButton("Fire1"));
    EXPECT_FALSE(input.GetButtonUp("Fire1"));
    input.ReleaseButton("Fire1");
    Frame();
    EXPECT_TRUE(input.GetButtonUp("Fire1"));
}

TEST_F(VirtualInputTest, ScriptedTapsLastOneFrameAndScriptedAxesWaitForTheNextFrame) {
    input.script().Tap("Fire2");
    input.script().SetAxis("Vertical", 0.3f);
    input.script().TapKey(Key::Backslash);
    // A scripted axis is queued like a key, unlike a registered axis set through Input::SetAxis,
    // which reads back immediately.
    EXPECT_EQ(input.GetAxis("Vertical"), 0);
    Frame();
    EXPECT_TRUE(input.GetButtonDown("Fire2"));
    EXPECT_TRUE(input.GetKeyDown(Key::Backslash));
    EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 0.3f);
    Frame();
    // The script releases the tap by itself: down in the first frame, up in the second, with no
    // call in between.
    EXPECT_TRUE(input.GetButtonUp("Fire2"));
    EXPECT_FALSE(input.GetButton("Fire2"));
    EXPECT_TRUE(input.GetKeyUp(Key::Backslash));
    EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 0.3f) << "an axis stays until set again";
    input.script().Clear();
    Frame();
    EXPECT_EQ(input.GetAxis("Vertical"), 0);
}

TEST_F(VirtualInputTest, ARegisteredAxisReadsWhatWasSetAndIsGoneAfterRemoval) {
    EXPECT_FALSE(Input::SetAxis("Horizontal", 1)) << "not registered yet";
    ASSERT_TRUE(Input::RegisterAxis("Horizontal"));
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
    ASSERT_TRUE(Input::SetAxis("Horizontal", -0.4f));
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -0.4f) << "at once, no frame needed";
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -0.4f) << "until set again";

    // A key pushing harder wins while held.
    input.KeyDown(Key::D);
    Frame();
    // The stronger push replaces the weaker one instead of being added: with -0.4 set and the key
    // giving 1, the result is 1, not 0.6.
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1);
    input.KeyUp(Key::D);
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -0.4f);

    Input::RemoveAxis("Horizontal");
    EXPECT_FALSE(Input::IsAxisRegistered("Horizontal"));
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
    EXPECT_FALSE(Input::SetAxis("Horizontal", 1));
    // The refused call must leave no value behind that a later read could pick up.
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0);

    // Registered twice (two joysticks on one name): gone after two removals.
    Input::RegisterAxis("Mouse X");
    // Registrations are counted: two, then one after the first removal with 0.7 still readable,
    // then none, and the axis reads 0.
    Input::RegisterAxis("Mouse X");
    Input::SetAxis("Mouse X", 0.7f);
    Input::RemoveAxis("Mouse X");
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.7f);
    Input::RemoveAxis("Mouse X");
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0);
    Input::RegisterAxis("Mouse X");
    // The 0.7 from the earlier registration must not come back.
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0) << "a new registration starts at 0";
}

TEST_F(VirtualInputTest, DefaultAxisBindingsReadKeysPadAndMouse) {
    struct Case {
        const char* what;
        const char* axis;
        std::function<void(VirtualInput&)> act;
        float value;
    };
    const Case cases[] = {
        {"D", "Horizontal", [](auto& i) { i.KeyDown(Key::D); }, 1},
        {"A", "Horizontal", [](auto& i) { i.KeyDown(Key::A); }, -1},
        {"A and D", "Horizontal",
         [](auto& i) {
             // Opposite keys cancel out: -1 and 1 give 0, whichever went down first.
             i.KeyDown(Key::A);
             i.KeyDown(Key::D);
         },
         0},
        {"right arrow", "Horizontal", [](auto& i) { i.KeyDown(Key::RightArrow); }, 1},
        {"pad d-pad left", "Horizontal",
         [](auto& i) { i.GamePadButtonDown(GamePadButton::DPadLeft); }, -1},
        {"stick in the dead zone", "Horizontal",
         [](auto& i) { i.GamePadAxisMoved(GamePadAxis::LeftX, 0.1f); }, 0},
        {"stick full right", "Horizontal",
         [](auto& i) { i.GamePadAxisMoved(GamePadAxis::LeftX, 1); }, 1},
        {"W", "Vertical", [](auto& i) { i.KeyDown(Key::W); }, 1},
        {"down arrow", "Vertical", [](auto& i) { i.KeyDown(Key::DownArrow); }, -1},
        {"stick up", "Vertical", [](auto& i) { i.GamePadAxisMoved(GamePadAxis::LeftY, 1); }, 1},
        {"mouse right 10 px", "Mouse X",
         [](auto& i) {
             // At the frame length used here, 10 px of motion reads as 1, so the 5 px downward
             // move below reads as -0.5.
             i.MouseMove({110, 50}, {10, 0});
         },
         1},
        {"mouse down 5 px", "Mouse Y",
         [](auto& i) {
             i.MouseMove({100, 45}, {0, -5});
         },
         -0.5f},
        {"right stick left", "Mouse X",
         [](auto& i) { i.GamePadAxisMoved(GamePadAxis::RightX, -1); }, -1},
    };
    for (const Case& c : cases) {
        c.act(input);
        Frame();
        EXPECT_NEAR(input.GetAxis(c.axis), c.value, 1e-5f) << c.what;
        // Keys and sticks keep their value until let go, so without this a case would leak into
        // the next one on the same axis.
        input.ReleaseAll();
        Frame();
        EXPECT_EQ(input.GetAxis(c.axis), 0) << c.what << ": after letting go";
    }
    // Mouse motion counts for its own frame only.
    input.MouseMove({0, 0});
    // Gives the pointer a known start and uses up the jump to it in a frame of its own, so the
    // next move measures exactly 20 px and reads as 2.
    Frame();
    input.MouseMove({20, 0});
    Frame();
    EXPECT_NEAR(input.GetAxis("Mouse X"), 2, 1e-5f);
    Frame();
    EXPECT_EQ(input.GetAxis("Mouse X"), 0);
}

TEST_F(VirtualInputTest, KeysThePlayerUses) {
    input.KeyDown(Key::LeftShift);
    input.KeyDown(Key::Backslash);
    input.KeyDown(Key::Space);
    Frame();
    EXPECT_TRUE(Input::GetKey(Key::LeftShift));
    EXPECT_TRUE(Input::GetKeyDown(Key::Backslash));
    EXPECT_TRUE(Input::GetKeyDown(Key::Space));
    EXPECT_FALSE(Input::GetKey(Key::RightShift));
    EXPECT_FALSE(Input::GetButton("Fire3")) << "Shift walks slowly; it opens no panel";
    Frame();
    EXPECT_TRUE(Input::GetKey(Key::LeftShift));
    // Down lasts one frame although the key is still held; anyKey, checked next, goes by held
    // keys.
    EXPECT_FALSE(Input::GetKeyDown(Key::Backslash));
    EXPECT_TRUE(Input::anyKey());
    EXPECT_EQ(engine::KeyFromName("Backslash"), Key::Backslash);
    EXPECT_EQ(engine::KeyName(Key::LeftShift), "LeftShift");
    // None and Count are not real keys, and asking for them must simply answer false.
    EXPECT_FALSE(Input::GetKey(Key::None));
    EXPECT_FALSE(Input::GetKey(Key::Count));
}

TEST_F(VirtualInputTest, ATouchAdvancesBeganMovedEndedAndGoes) {
    input.TouchBegin(3, {100, 200});
    // Each phase needs its own frame: Began, Stationary when nothing happened, Moved, Ended, and
    // then the touch leaves the list.
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(100, 200));
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    input.TouchMove(3, {130, 190});
    input.TouchMove(7, {0, 0});  // a finger that is not down
    Frame();
    // The move of finger 7 is ignored: it neither creates a touch nor disturbs finger 3.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The delta is measured from the previous frame's position: 130 - 100 = 30 and 190 - 200 =
    // -10.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(30, -10));
    input.TouchEnd(3, {131, 190});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // The end event's own position counts, even though it differs from the last move.
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(131, 190));
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(VirtualInputTest, TouchesKeepTheirOwnFingersAndNoTapIsLost) {
    input.TouchBegin(0, {10, 10});
    Frame();
    input.TouchBegin(1, {500, 20});
    // Unlike a button tap, which shows down and up in one frame, a touch has a single phase, so
    // its end is held back: Began in this frame, Ended in the next.
    input.TouchEnd(1, {500, 20});  // down and up before one frame
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    Frame();
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary) << "the first finger stays";
    input.TouchCancel(0);
    Frame();
    // A cancelled touch is still listed for one frame, so that readers can tell it from a normal
    // end.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);

    input.script().TapTouch(4, {640, 360});
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(VirtualInputTest, TheFirstFingerDrivesThePointerWithoutTurningTheCamera) {
    // Puts the pointer somewhere other than the touch, so the next check shows that the finger
    // really moved it.
    input.MouseMove({5, 5});
    Frame();
    input.TouchBegin(2, {300, 400});
    Frame();
    EXPECT_TRUE(input.pointerFromTouch());
    EXPECT_EQ(Input::mousePosition(), Vec2(300, 400));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    input.TouchMove(2, {350, 400});
    Frame();
    EXPECT_EQ(Input::mousePosition(), Vec2(350, 400));
    // The pointer followed the finger by 50 px, but that motion is kept out of the mouse axis.
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0) << "a finger on the joystick does not look around";
    input.TouchEnd(2, {350, 400});
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // In the frame that reports the mouse button up, the touch has already given up the pointer.
    EXPECT_FALSE(input.pointerFromTouch());

    input.simulateMouseWithTouches = false;
    input.TouchBegin(5, {10, 10});
    Frame();
    EXPECT_FALSE(Input::GetMouseButton(0));
    // With the simulation off, the pointer stays where the earlier finger left it instead of
    // jumping to (10, 10).
    EXPECT_EQ(Input::mousePosition(), Vec2(350, 400));
}

TEST_F(VirtualInputTest, PointerAndWheel) {
    input.MouseMove({640, 360});
    input.MouseButtonDown(0);
    input.MouseWheel({0, 2});
    Frame();
    EXPECT_EQ(Input::mousePosition(), Vec2(640, 360));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mouseScrollDelta(), Vec2(0, 2));
    Frame();
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    // Wheel motion belongs to one frame, while the held button carries on.
    EXPECT_EQ(Input::mouseScrollDelta(), Vec2(0, 0));
    EXPECT_FALSE(Input::GetMouseButton(7));
}

TEST_F(VirtualInputTest, ReleaseAllLetsGoOfEverything) {
    input.KeyDown(Key::W);
    input.MouseButtonDown(0);
    input.PressButton("Fire2");
    input.GamePadAxisMoved(GamePadAxis::LeftX, 1);
    input.TouchBegin(0, {1, 1});
    Frame();
    input.ReleaseAll();
    Frame();
    // ReleaseAll counts as real releases, so code waiting for an up still gets it. Fire1 was held
    // through mouse button 0, one of its default sources.
    EXPECT_TRUE(Input::GetButtonUp("Fire1"));
    EXPECT_TRUE(Input::GetButtonUp("Fire2"));
    EXPECT_EQ(Input::GetAxis("Vertical"), 0);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
    // The touch ends as Canceled, not Ended, so it does not pass for a finished tap.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
}

TEST_F(VirtualInputTest, AButtonHandlerPressesItsButtonAndLetsGoWhenHidden) {
    engine::SceneObject& o = w->CreateObject("FireButton");
    auto& handler = o.AddComponent<engine::VirtualButtonHandler>();
    handler.Name = "Fire2";
    handler.SetDownState();
    Frame();
    EXPECT_TRUE(Input::GetButtonDown("Fire2"));
    // Hiding the object must release the button, since a hidden control could not receive the
    // finger's release and Fire2 would stay held.
    o.SetActive(false);
    Frame();
    EXPECT_TRUE(Input::GetButtonUp("Fire2"));
    EXPECT_FALSE(handler.isDown());
}

TEST_F(VirtualInputTest, EditedBindingsTakeEffectNextFrame) {
    // Only the key list is filled; the two empty lists give this button no other bound source.
    input.buttonBindings().push_back({"Use", {Key::E}, {}, {}});
    input.KeyDown(Key::E);
    Frame();
    EXPECT_TRUE(Input::GetButtonDown("Use"));
}

TEST(VirtualInput, MouseMotionReadsAsARateWhateverTheFrameLength) {
    // The same 10 px sweep spread over 0.02 s of frames: each frame's axis
    // times its length adds up to the same at every frame rate.
    for (int frames : {1, 2, 6}) {
        testing_support::TestWorld w;
        // Dividing the float 0.02f keeps this from being integer division; the frame lengths are
        // 0.02, 0.01 and about 0.0033 s.
        const float dt = 0.02f / frames;
        float turned = 0;
        for (int i = 0; i < frames; ++i) {
            // With 2 frames, each moves 5 px in 0.01 s, the same speed as 10 px in 0.02 s. The
            // axis reads 1 in both cases, and 1 * 0.01 added twice gives 0.02.
            w.input().MouseMove({100.0f + 10.0f * (i + 1) / frames, 50}, {10.0f / frames, 0});
            // Steps the world directly to choose the frame length; the axis is read afterwards
            // because the motion shows only once the frame has begun.
            w->StepFrame(dt);
            turned += w.input().GetAxis("Mouse X") * dt;
        }
        EXPECT_NEAR(turned, 1 * 0.02f, 1e-6f) << frames << " frames";
    }
}
