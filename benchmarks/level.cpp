// BM_LevelFrame: one headless frame of the first level with the assembled
// player walking a circle on the town square and 30 creatures of the game's
// own template hunting it through their brains, locomotion and ragdoll
// bodies. No rendering. The level's spawner is switched off so the count
// stays 30. 300 frames warm up untimed (every creature has found the player
// and its path), then 1,500 frames are timed. It prints
//   level creatures=30 frames=1500 ms_per_frame=<mean> cpu_ms_per_frame=<mean>
//         allocations_per_frame=<mean>
// The processor time is the figure to quote on a busy machine, where the
// wall-clock time also counts waiting for a core. A steady frame must not
// allocate: any allocation in the timed frames fails the benchmark.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <string>

#include "benchmarks/LevelWorkload.h"
#include "tests/support/CountingAllocator.h"

namespace {

constexpr int kCreatures = 30;
constexpr int kWarmupFrames = 300;
constexpr int kTimedFrames = 1500;
constexpr float kStep = 0.02f;

void BM_LevelFrame(benchmark::State& state) {
    level_bench::LevelRun run(kCreatures);
    run.WarmUp(kWarmupFrames, kStep);
    if (run.Hunting() != kCreatures) {
        state.SkipWithError("the creatures did not all stay in the hunt");
        return;
    }
    double ms = 0, cpuMs = 0, allocations = 0;
    long allocated = 0;
    for (auto _ : state) {
        const long before = testing_support::g_allocations.load();
        const auto start = std::chrono::steady_clock::now();
        const std::clock_t cpuStart = std::clock();
        run.world.StepFrames(kTimedFrames, kStep);
        const std::clock_t cpuEnd = std::clock();
        const auto end = std::chrono::steady_clock::now();
        ms = std::chrono::duration<double, std::milli>(end - start).count() / kTimedFrames;
        cpuMs = 1000.0 * static_cast<double>(cpuEnd - cpuStart) / CLOCKS_PER_SEC / kTimedFrames;
        allocated = testing_support::g_allocations.load() - before;
        allocations = static_cast<double>(allocated) / kTimedFrames;
    }
    std::printf(
        "level creatures=%d frames=%d ms_per_frame=%.3f cpu_ms_per_frame=%.3f "
        "allocations_per_frame=%.2f\n",
        kCreatures, kTimedFrames, ms, cpuMs, allocations);
    std::fflush(stdout);
    state.counters["ms_per_frame"] = ms;
    state.counters["cpu_ms_per_frame"] = cpuMs;
    state.counters["allocations_per_frame"] = allocations;
    if (allocated > 0)
        state.SkipWithError(("the level's frames allocated " + std::to_string(allocated) + " times in " +
                             std::to_string(kTimedFrames) + " frames")
                                .c_str());
}
BENCHMARK(BM_LevelFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
