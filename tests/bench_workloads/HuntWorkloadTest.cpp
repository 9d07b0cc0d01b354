// The hunt workload as the benchmark runs it, shortened: its counters follow
// the fixed schedule and the creatures really chase the point.
#include <gtest/gtest.h>

#include <cmath>

#include "benchmarks/HuntWorkload.h"

namespace {

using engine::Vec3;

TEST(HuntWorkload, PathPhasesFollowTheSchedule) {
    struct Case {
        int index;
        int phase;
    };
    // phase = ceil(((37 i) mod 50) / 2) mod 25
    const Case cases[] = {{0, 0}, {1, 19}, {2, 12}, {3, 6}, {4, 24}, {5, 18}, {27, 0}, {50, 0}};
    // Creature 3 gives 111 mod 50 = 11, halved and rounded up to 6. Creature 27 shows why the
    // outer mod 25 is there: 999 mod 50 = 49 comes to 25, which must wrap to phase 0. Creature 50
    // lands on 0 again because the pattern repeats after 50 creatures.
    for (const Case& c : cases) EXPECT_EQ(hunt::PathPhase(c.index), c.phase) << "creature " << c.index;
}

TEST(HuntWorkload, CreaturesStartClearOfEveryBox) {
    for (int n : {50, 200, 400})
        for (int i = 0; i < n; ++i) {
            const Vec3 p = hunt::SpawnPoint(i, n);
            EXPECT_FLOAT_EQ(p.y, 0.9f);
            for (int b = 0; b < hunt::kBoxCount; ++b) {
                const Vec3 c = hunt::BoxCenter(b);
                // A spawn point counts as on the box only when its offsets on both x and z are
                // below 1.3, so being clear along one axis is enough.
                EXPECT_FALSE(std::abs(p.x - c.x) < 1.3f && std::abs(p.z - c.z) < 1.3f)
                    << "creature " << i << " of " << n << " on box " << b;
            }
        }
    EXPECT_EQ(hunt::BoxCenter(24), Vec3(10, 1, 0));
    EXPECT_EQ(hunt::BoxCenter(23), Vec3(-12, 1, 0));
}

TEST(HuntWorkload, TenCreaturesCloseInOverTwoHundredFrames) {
    constexpr int kCreatures = 10;
    constexpr int kFrames = 200;
    hunt::Workload work(kCreatures);
    ASSERT_TRUE(work.built());
    ASSERT_TRUE(work.world().System<engine::NavMeshSystem>().HasMesh());
    const double before = work.MeanDistance();

    work.Frames(kFrames);

    const hunt::Counters& c = work.counters();
    // A creature's phase shifts when it asks for a path but not how often, so the total is exact
    // as long as the frames make up whole path intervals.
    EXPECT_EQ(c.pathQueries, kCreatures * kFrames / hunt::kPathInterval);
    EXPECT_EQ(c.rays, kCreatures * kFrames);
    EXPECT_GE(c.overlaps, 0);
    const double after = work.MeanDistance();
    EXPECT_LT(after, before - 2.0) << "from " << before << " m to " << after << " m";
    for (const hunt::HuntCreature* creature : work.creatures()) {
        const Vec3 p = creature->transform().position();
        EXPECT_NEAR(p.y, hunt::kHalfHeight, 0.05f) << "a creature left the floor";
        EXPECT_LT(std::abs(p.x), 50.0f);
        EXPECT_LT(std::abs(p.z), 50.0f);
    }
}

TEST(HuntWorkload, CountersRestartAfterTheWarmUp) {
    hunt::Workload work(4);
    ASSERT_TRUE(work.built());
    work.Frames(hunt::kWarmupFrames);
    work.ResetCounters();
    work.Frames(100);
    EXPECT_EQ(work.counters().pathQueries, 4 * 100 / hunt::kPathInterval);
    EXPECT_EQ(work.counters().rays, 4 * 100);
}

TEST(HuntWorkload, CaughtUpCreaturesReachOutAtMostEveryFiftySteps) {
    constexpr int kCreatures = 10;
    constexpr int kFrames = 2000;
    hunt::Workload work(kCreatures);
    ASSERT_TRUE(work.built());
    work.Frames(kFrames);
    const hunt::Counters& c = work.counters();
    EXPECT_GT(c.overlaps, 0) << "no creature caught up with the point in 40 s";
    // A run of N frames can hold at most N / rest + 1 reaches spaced by the rest. With a rest of
    // 50 that is 41 per creature and 410 for the ten.
    EXPECT_LE(c.overlaps, kCreatures * (kFrames / hunt::kOverlapRest + 1));
}

}  // namespace
