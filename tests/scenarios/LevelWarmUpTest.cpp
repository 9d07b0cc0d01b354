// The level run's warm-up is counted in frames, so the stretch of the hunt
// that follows it is the same whatever the machine's speed, and a warm-up
// past a second of frame time has the ammunition counter bound already (its
// one-off allocation stays out of the measured frames).
#include <gtest/gtest.h>

#include "benchmarks/LevelWorkload.h"
#include "engine/core/Time.h"
#include "game/ui/AmmoCount.h"

TEST(LevelWarmUp, StepsExactlyTheFramesAskedAndBindsTheAmmunitionCounter) {
    level_bench::LevelRun run(0);
    const game::AmmoCount* ammo = run.world.scene().FindObjectOfType<game::AmmoCount>();
    ASSERT_NE(ammo, nullptr);
    const auto before = engine::Time::FrameCount();
    run.WarmUp(60, 0.02f);  // 1.2 s of frame time
    EXPECT_EQ(engine::Time::FrameCount() - before, 60u);
    EXPECT_TRUE(ammo->bound());
}
