// BM_CreatureFrame: one frame of 50 full creatures copied from the zombie
// template (brain, locomotion, life, animator, ragdoll limbs) chasing the
// player on the first level. Once running the frame must not allocate: the
// program counts every allocation inside the timed loop and fails the
// benchmark if there is any.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "engine/core/Camera.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "tests/support/CountingAllocator.h"

namespace {

constexpr int kCreatures = 50;
// Twelve seconds: every creature has reached the player and the crowd round
// it has settled, so the lists that grow with it (contacts, the colliders
// near the warehouse curtain) are as long as they get.
constexpr int kWarmupFrames = 600;

void BM_CreatureFrame(benchmark::State& state) {
    engine::WorldOptions o;
    o.contentRoot = GAME_SOURCE_DIR "/content";
    o.headless = true;
    o.seed = 1;
    o.dataDir = "/tmp/bench_creature_frame";
    engine::World world(o);
    world.LoadScene(1);
    engine::SceneObject* player = world.scene().FindWithTag("Player");
    if (!player) {
        state.SkipWithError("the first level has no player");
        return;
    }
    // Only these creatures: the level's own spawner is switched off.
    if (engine::SceneObject* spawner = world.scene().Find("/Creatures")) spawner->SetActive(false);
    const engine::SceneObject& zombie = world.Template("templates/creatures/Zombie.json");
    const engine::Vec3 centre = player->transform().position();
    for (int i = 0; i < kCreatures; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / kCreatures;
        const float r = 7.0f + static_cast<float>(i % 5) * 2.0f;
        const engine::Vec3 at(centre.x + r * std::cos(a), 0, centre.z + r * std::sin(a));
        world.Instantiate(zombie, at, engine::math::Euler(0, static_cast<float>(i) * 37.0f, 0));
    }
    world.StepFrames(kWarmupFrames, 0.02f);
    const long before = testing_support::g_allocations.load();
    for (auto _ : state) world.StepFrame(0.02f);
    const long allocations = testing_support::g_allocations.load() - before;
    state.counters["allocations"] = static_cast<double>(allocations);
    if (allocations > 0)
        state.SkipWithError(("the creatures' frame allocated " + std::to_string(allocations) + " times").c_str());
}
BENCHMARK(BM_CreatureFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
