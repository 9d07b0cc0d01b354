// Costs of the runtime core: walking hooks, scanning the scene, copying
// templates, and a frame of a large scene that mostly does not tick.
#include <benchmark/benchmark.h>

#include "engine/core/World.h"

using namespace engine;

namespace {

// Serves both as the hook to be called and as the type to be searched for; the counter gives the
// hook body a minimal effect.
class Ticker : public Behaviour {
public:
    int ticks = 0;
    void OnFrame() override { ++ticks; }
};
// Overrides no hook, so it fills a scene with components that have nothing to run in a frame.
class Idle : public Behaviour {};

WorldOptions Options() {
    WorldOptions o;
    o.headless = true;
    return o;
}

void BM_HookCall(benchmark::State& state) {
    World world(Options());
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) world.CreateObject("T").AddComponent<Ticker>();
    // One untimed frame first, so that work done only on an object's first frame stays out of the
    // figure.
    world.StepFrame(0.02f);
    for (auto _ : state) world.StepFrame(0.02f);
    // An item is one hook call, which makes the runs with 1,000 and 10,000 objects comparable.
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_HookCall)->Arg(1000)->Arg(10000);

void BM_FindObjectsOfType(benchmark::State& state) {
    World world(Options());
    for (int i = 0; i < 10000; ++i) {
        SceneObject& o = world.CreateObject("O");
        // One object in ten matches, so a search returns 1,000 of 10,000.
        if (i % 10 == 0)
            o.AddComponent<Ticker>();
        else
            o.AddComponent<Idle>();
    }
    for (auto _ : state) {
        auto found = world.scene().FindObjectsOfType<Ticker>();
        benchmark::DoNotOptimize(found.data());
    }
    // Counts the objects in the scene, not the matches.
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FindObjectsOfType);

void BM_InstantiateTemplate30(benchmark::State& state) {
    World world(Options());
    SceneObject& root = world.CreateObject("Template");
    root.SetActive(false);
    Transform* parent = &root.transform();
    for (int i = 0; i < 29; ++i) {
        SceneObject& o = world.CreateObject("Part", &parent->sceneObject());
        o.AddComponent<Idle>();
        // Parts 0, 3, 6 and so on become the next parent, so parts 1 to 3 hang under part 0 and 4
        // to 6 under part 3. This gives a deep chain with side branches: 29 parts and the root
        // make the 30 objects counted below.
        if (i % 3 == 0) parent = &o.transform();
    }
    for (auto _ : state) {
        SceneObject& copy = world.Instantiate(root);
        world.Destroy(copy);
        // Lets the world process the destruction before the next copy is made; the time therefore
        // covers the copy, its removal and a frame of zero length.
        world.StepFrame(0.0f);
    }
    state.SetItemsProcessed(state.iterations() * 30);
}
BENCHMARK(BM_InstantiateTemplate30);

void BM_EmptySceneFrame10k(benchmark::State& state) {
    World world(Options());
    for (int i = 0; i < 10000; ++i) world.CreateObject("O").AddComponent<Idle>();
    for (auto _ : state) world.StepFrame(0.02f);
    // An item here is a whole frame, not an object.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EmptySceneFrame10k);

}  // namespace

BENCHMARK_MAIN();
