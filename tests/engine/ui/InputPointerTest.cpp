// The pointer reaches the interface from the device events of the virtual
// input, as it does in the window.
#include <gtest/gtest.h>

#include "engine/input/VirtualInput.h"
#include "tests/engine/ui/UiHelpers.h"

using namespace ui_test;

TEST(InputPointers, MouseAndFingerClicksFromTheDeviceReachAButton) {
    testing_support::TestWorld w;
    SceneObject& canvas = MakeCanvas(*w);
    Image& face = MakeImage(*w, canvas, "Play", {200, 100});
    Button& button = face.sceneObject().AddComponent<Button>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    VirtualInput& input = w.input();
    w.Frames(1);

    input.MouseMove({200, 100});
    input.MouseButtonDown(0);
    w.Frames(1);
    input.MouseButtonUp(0);
    w.Frames(1);
    EXPECT_EQ(clicks, 1);

    input.MouseMove({600, 600});  // a press that ends off the button is no click
    input.MouseButtonDown(0);
    w.Frames(1);
    input.MouseButtonUp(0);
    w.Frames(1);
    EXPECT_EQ(clicks, 1);

    input.TouchBegin(3, {210, 90});
    w.Frames(1);
    input.TouchEnd(3, {210, 90});
    w.Frames(2);
    EXPECT_EQ(clicks, 2);  // a finger counts once, not also as the mouse
}

namespace {

// A button at (200, 100) over the game; what a press of the pointer does to
// the virtual buttons depends on where it went down.
struct OverTheGame {
    testing_support::TestWorld w;
    int clicks = 0;
    OverTheGame() {
        SceneObject& canvas = MakeCanvas(*w);
        Button& button = MakeImage(*w, canvas, "Gun", {200, 100}).sceneObject().AddComponent<Button>();
        button.onClick.AddListener([this] { ++clicks; });
        w.Frames(1);
    }
    VirtualInput& in() { return w.input(); }
    bool fire() { return in().GetButton("Fire1"); }
};

constexpr Vec2 kOnButton{210, 95};
constexpr Vec2 kOnGame{700, 400};

}  // namespace

TEST(InputPointers, APressTheInterfaceTakesHoldsNoVirtualButton) {
    struct Case {
        const char* what;
        bool finger;
        Vec2 at;
        bool fires;
    } cases[] = {
        {"a click on the button", false, kOnButton, false},
        {"a click on the game", false, kOnGame, true},
        {"a finger on the button", true, kOnButton, false},
        {"a finger on the game", true, kOnGame, true},
    };
    for (const Case& c : cases) {
        OverTheGame g;
        bool down = false, held = false, up = false;
        auto frame = [&] {
            g.w.Frames(1);
            down |= g.in().GetButtonDown("Fire1");
            held |= g.fire();
            up |= g.in().GetButtonUp("Fire1");
        };
        if (c.finger) {
            g.in().TouchBegin(1, c.at);
        } else {
            g.in().MouseMove(c.at);
            g.in().MouseButtonDown(0);
        }
        frame();
        EXPECT_TRUE(g.in().GetMouseButton(0)) << c.what << ": the pointer is down all the same";
        frame();
        if (c.finger)
            g.in().TouchEnd(1, c.at);
        else
            g.in().MouseButtonUp(0);
        frame();
        frame();
        EXPECT_EQ(down, c.fires) << c.what;
        EXPECT_EQ(held, c.fires) << c.what;
        EXPECT_EQ(up, c.fires) << c.what;
        EXPECT_EQ(g.clicks, c.fires ? 0 : 1) << c.what;
        EXPECT_FALSE(g.in().pointerTaken()) << c.what;
    }
}

TEST(InputPointers, OnlyThePressOnTheInterfaceIsItsOwn) {
    OverTheGame g;
    // Ctrl still fires while the pointer holds the button down.
    g.in().MouseMove(kOnButton);
    g.in().MouseButtonDown(0);
    g.w.Frames(1);
    EXPECT_FALSE(g.fire());
    g.in().KeyDown(Key::LeftControl);
    g.w.Frames(1);
    EXPECT_TRUE(g.fire());
    g.in().KeyUp(Key::LeftControl);
    g.in().MouseMove(kOnGame);  // sliding off the button keeps the press the interface's
    g.w.Frames(1);
    EXPECT_FALSE(g.fire());
    g.in().MouseButtonUp(0);
    g.w.Frames(1);

    // A press that went down on the game fires, wherever it slides.
    g.in().MouseButtonDown(0);
    g.w.Frames(1);
    g.in().MouseMove(kOnButton);
    g.w.Frames(1);
    EXPECT_TRUE(g.fire());
    g.in().MouseButtonUp(0);
    g.w.Frames(1);
    EXPECT_FALSE(g.fire());

    // The interface takes only the left button.
    g.in().MouseButtonDown(1);
    g.w.Frames(1);
    EXPECT_TRUE(g.in().GetButton("Fire2"));
    g.in().MouseButtonUp(1);

    // A tap inside one frame on the button is the interface's too.
    g.in().MouseButtonDown(0);
    g.in().MouseButtonUp(0);
    g.w.Frames(1);
    EXPECT_FALSE(g.in().GetButtonDown("Fire1"));
}
