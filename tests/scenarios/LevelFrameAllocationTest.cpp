// A steady frame of the first level allocates nothing: the player walking
// past things it could use (the action panel shows its buttons again), a
// pack of creatures hunting and striking it, limbs and all. Counts every
// allocation of this test program while the frames run.
#include <gtest/gtest.h>

#include "benchmarks/LevelWorkload.h"
#include "tests/support/CountingAllocator.h"

using testing_support::g_allocations;

TEST(LevelFrameAllocation, ASteadyHuntOnTheSquareAllocatesNothing) {
    constexpr int kCreatures = 8;
    level_bench::LevelRun run(kCreatures);
    // Long enough for the player's circle to pass everything it passes
    // once, and for every creature to reach it.
    run.WarmUp(1500, 0.02f);
    ASSERT_EQ(run.Hunting(), kCreatures);
    const long before = g_allocations.load();
    run.world.StepFrames(500, 0.02f);
    EXPECT_EQ(g_allocations.load() - before, 0) << "over 500 frames";
    EXPECT_EQ(run.Hunting(), kCreatures);
}
