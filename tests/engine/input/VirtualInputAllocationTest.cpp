// A frame of input must not allocate once its buffers have grown: count every
// allocation of this test program while frames of input run.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/input/VirtualInput.h"
#include "tests/support/TestWorld.h"

namespace {
std::atomic<long> g_allocations{0};
}

// Every replaceable form, so sanitizer builds never see a mismatched pair.
void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    return operator new(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    ++g_allocations;
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept {
    return operator new(n, t);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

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
