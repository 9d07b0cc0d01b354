// Foot placement cost: one IK pass of MecFootPlacer for both feet of a
// character standing on stairs with both feet planted (six rays a foot).
#include <benchmark/benchmark.h>

#include "benchmarks/FootPlacementWorkload.h"

namespace {

void BM_FootPlacement(benchmark::State& state) {
    footplacement::Workload work;
    if (!work.bothPlanted()) {
        state.SkipWithError("the feet are not planted on the stairs");
        return;
    }
    for (auto _ : state) work.Pass();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FootPlacement)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
