// The hunt workload (see HuntWorkload.h) for 50, 200 and 400 creatures: the
// level and its navigation mesh are built and 50 frames run untimed, then
// 3,000 frames are timed. Each run prints the comparison line
//   hunt N=<N> frames=3000 ms_per_frame=<mean> path_queries=<n> rays=<n> overlaps=<n>
// Run it a few times (--benchmark_repetitions=5) and quote the median: the
// machines are noisy.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "benchmarks/HuntBench.h"

namespace {

void BM_Hunt(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    hunt::Workload work(n);
    const double ms = hunt::TimeWorkload(state, work);
    if (ms < 0) return;
    const hunt::Counters& c = work.counters();
    std::printf("hunt N=%d frames=%d ms_per_frame=%.3f path_queries=%lld rays=%lld overlaps=%lld\n",
                n, hunt::kTimedFrames, ms, static_cast<long long>(c.pathQueries),
                static_cast<long long>(c.rays), static_cast<long long>(c.overlaps));
    std::fflush(stdout);
    state.counters["ms_per_frame"] = ms;
    state.counters["path_queries"] = static_cast<double>(c.pathQueries);
    state.counters["rays"] = static_cast<double>(c.rays);
    state.counters["overlaps"] = static_cast<double>(c.overlaps);
}
BENCHMARK(BM_Hunt)->Arg(50)->Arg(200)->Arg(400)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
