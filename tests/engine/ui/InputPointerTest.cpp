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
