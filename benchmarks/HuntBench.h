#pragma once
// What the hunt benchmarks share: the untimed warm-up and the timed run of
// one workload, so the plain and the animated hunt are measured alike.

#include <benchmark/benchmark.h>

#include "benchmarks/HuntWorkload.h"

namespace hunt {

/// Warms the workload up untimed, clears its counters and times its frames.
/// Returns the mean wall milliseconds of a frame, or a negative number when
/// the level's navigation mesh did not build (the benchmark is then marked
/// as failed).
template <class Work>
double TimeWorkload(benchmark::State& state, Work& work) {
    if (!work.built()) {
        state.SkipWithError("the navigation mesh did not build");
        return -1;
    }
    work.Frames(kWarmupFrames);
    work.ResetCounters();
    double ms = 0;
    for (auto _ : state) ms = work.TimedFrames(kTimedFrames);
    return ms;
}

}  // namespace hunt
