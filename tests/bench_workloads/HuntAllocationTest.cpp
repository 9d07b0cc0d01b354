// A warmed-up chase allocates nothing per frame: the frame loop, the physics
// step, rays, overlaps and path queries all reuse their storage, and only a
// scratch list that meets a new largest size grows now and then. Counts
// every allocation of this test program while frames run.
#include <gtest/gtest.h>

#include "benchmarks/HuntWorkload.h"
#include "tests/support/CountingAllocator.h"

using testing_support::g_allocations;

TEST(HuntAllocation, WarmedUpFramesDoNotAllocate) {
    hunt::Workload work(50);
    ASSERT_TRUE(work.built());
    work.Frames(400);  // every creature has queried paths, and the first have reached out
    ASSERT_GT(work.counters().overlaps, 0);
    const int64_t overlaps = work.counters().overlaps;
    const long before = g_allocations.load();
    work.Frames(600);
    EXPECT_LE(g_allocations.load() - before, 5) << "over 600 frames";
    EXPECT_GT(work.counters().overlaps, overlaps) << "the counted frames overlapped too";
}
