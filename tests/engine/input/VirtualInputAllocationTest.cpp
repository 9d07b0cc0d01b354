// A frame of input must not allocate once its buffers have grown: count every
// allocation of this test program while frames of input run.
#include <gtest/gtest.h>


#include "engine/input/VirtualInput.h"
#include "tests/support/CountingAllocator.h"
#include "tests/support/TestWorld.h"

using testing_support::g_allocations;

TEST(VirtualInputAllocation, FramesOfInputReuseTheirBuffers) {
    using engine::Key;
    testing_support::TestWorld w;
    auto& input = w->System<engine::VirtualInput>();
    auto frame = [&](int i) {
        input.KeyDown(Key::W);
        input.MouseMove({static_cast<float>(i), 0});
        input.PressButton("Fire1");
        input.script().Tap("Fire2");
        input.TouchBegin(1, {10, 10});
        input.TouchEnd(1, {10, 10});
        input.BeginFrame();
        bool any = input.GetButtonDown("Fire1") || input.GetButtonUp("Submit") ||
                   input.GetKey(Key::LeftShift) || input.GetAxis("Vertical") > 0 ||
                   input.GetAxis("Mouse X") != 0;
        input.ReleaseButton("Fire1");
        input.KeyUp(Key::W);
        input.BeginFrame();
        return any;
    };
    for (int i = 0; i < 5; ++i) frame(i);  // warm up
    long before = g_allocations.load();
    int seen = 0;
    for (int i = 0; i < 200; ++i) seen += frame(i);
    EXPECT_EQ(g_allocations.load() - before, 0);
    EXPECT_EQ(seen, 200);
}
