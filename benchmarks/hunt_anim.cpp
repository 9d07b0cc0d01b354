// The hunt-anim workload (see HuntAnimWorkload.h) for 50, 200 and 400
// creatures, next to the plain hunt (hunt.cpp) of the same run when both are
// run together (./bench hunt). Each run prints the comparison line
//   hunt-anim N=<N> frames=3000 ms_per_frame=<mean> path_queries=<n> rays=<n>
//     overlaps=<n> shots=<n> shot_hits=<n>
// Quote the median of several runs: the machines are noisy.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "benchmarks/HuntAnimWorkload.h"
#include "benchmarks/HuntBench.h"

namespace {

void BM_HuntAnim(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    hunt_anim::Workload work(n);
    const double ms = hunt::TimeWorkload(state, work);
    if (ms < 0) return;
    const hunt::Counters& c = work.counters();
    const hunt_anim::ShotCounters& s = work.shots();
    std::printf(
        "hunt-anim N=%d frames=%d ms_per_frame=%.3f path_queries=%lld rays=%lld overlaps=%lld shots=%lld "
        "shot_hits=%lld\n",
        n, hunt::kTimedFrames, ms, static_cast<long long>(c.pathQueries), static_cast<long long>(c.rays),
        static_cast<long long>(c.overlaps), static_cast<long long>(s.shots), static_cast<long long>(s.hits));
    std::fflush(stdout);
    state.counters["ms_per_frame"] = ms;
    state.counters["shot_hits"] = static_cast<double>(s.hits);
}
BENCHMARK(BM_HuntAnim)->Arg(50)->Arg(200)->Arg(400)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
