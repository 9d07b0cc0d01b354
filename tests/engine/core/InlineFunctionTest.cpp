// InlineFunction keeps its callable inside itself: a capture holding a Ref
// neither allocates nor outlives the function that holds it.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/InlineFunction.h"
#include "engine/core/World.h"
#include "tests/support/AllocationCount.h"  // counted by FrameAllocationTest's operators
#include "tests/support/TestWorld.h"

using namespace engine;
using testing_support::g_allocations;

namespace {
/// Counts how many of its copies are alive.
struct Tally {
    int* alive;
    explicit Tally(int* a) : alive(a) { ++*alive; }
    Tally(Tally&& o) noexcept : alive(o.alive) { ++*alive; }
    Tally(const Tally& o) : alive(o.alive) { ++*alive; }
    ~Tally() { --*alive; }
};
}  // namespace

TEST(InlineFunction, HoldsARefCaptureWithoutAllocatingAndDropsItOnce) {
    testing_support::TestWorld w;
    SceneObject& door = w->CreateObject("Door");
    Ref<SceneObject> warm = &door;  // the object's handle block exists before the count
    int alive = 0, calls = 0;
    std::vector<InlineFunction<void()>> kept;
    kept.reserve(4);
    const long before = g_allocations.load();
    {
        InlineFunction<void()> f = [target = Ref<SceneObject>(&door), tally = Tally(&alive), &calls] {
            if (target) ++calls;
        };
        kept.push_back(std::move(f));
        EXPECT_FALSE(f);
    }
    EXPECT_EQ(g_allocations.load() - before, 0);
    EXPECT_EQ(alive, 1);
    kept[0]();
    InlineFunction<void()> moved = std::move(kept[0]);
    moved();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(alive, 1);
    moved.Reset();
    EXPECT_EQ(alive, 0);
    EXPECT_FALSE(moved);
    kept.clear();
    EXPECT_EQ(alive, 0);
}

TEST(InlineFunction, PassesArgumentsAndReturnsTheResult) {
    int base = 5;
    InlineFunction<int(int, int)> add = [base](int a, int b) { return base + a + b; };
    EXPECT_EQ(add(1, 2), 8);
    InlineFunction<int(int, int)> none;
    EXPECT_FALSE(none);
    none = std::move(add);
    EXPECT_EQ(none(0, 0), 5);
}
