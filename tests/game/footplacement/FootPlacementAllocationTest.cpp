// The foot placement benchmark's workload, run short: both feet planted on
// the stairs, and the placer's passes allocate nothing (rays, goals and
// hints all work in place). Counts every allocation of this test program.
#include <gtest/gtest.h>

#include "benchmarks/FootPlacementWorkload.h"
#include "tests/support/CountingAllocator.h"

using testing_support::g_allocations;

TEST(FootPlacementWorkload, PassesPlaceBothFeetOnTheirTreadsWithoutAllocating) {
    footplacement::Workload work;
    ASSERT_TRUE(work.bothPlanted());
    work.Pass();
    EXPECT_NEAR(work.left().GetTargetPos(game::FootPlacementData::FOOT).y, footplacement::kLowerTread, 1e-4f);
    EXPECT_NEAR(work.right().GetTargetPos(game::FootPlacementData::FOOT).y, footplacement::kHigherTread, 1e-4f);
    const long before = g_allocations.load();
    for (int i = 0; i < 1000; ++i) work.Pass();
    EXPECT_EQ(g_allocations.load() - before, 0);
    EXPECT_TRUE(work.bothPlanted());
}
