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
#include <cmath>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/core/World.h"
#include "engine/input/VirtualInput.h"
#include "engine/navigation/NavMesh.h"
#include "game/creatures/CharLife.h"
#include "game/player/HumSimpleLife.h"
#include "tests/support/CountingAllocator.h"

namespace {

constexpr int kCreatures = 30;
constexpr int kWarmupFrames = 300;
constexpr int kTimedFrames = 1500;
constexpr float kStep = 0.02f;
constexpr auto kAdBindingWait = std::chrono::milliseconds(1500);

struct LevelRun {
    std::filesystem::path data;
    engine::World world;

    static engine::WorldOptions Options(const std::filesystem::path& dir) {
        engine::WorldOptions o;
        o.contentRoot = GAME_SOURCE_DIR "/content";
        o.dataDir = dir.string();
        o.headless = true;
        o.seed = 7;
        return o;
    }

    LevelRun()
        : data(std::filesystem::temp_directory_path() / ("bench-level-" + std::to_string(::getpid()))),
          world(Options(data)) {
        std::filesystem::create_directories(data);
        world.LoadScene(1);
        if (engine::SceneObject* spawner = world.scene().Find("/Creatures")) spawner->SetActive(false);
        world.StepFrames(2, kStep);  // the player assembles itself at its start
        // The player outlives the timed frames: its death would take its
        // parts away mid-run and end the chase the frame is meant to show.
        if (auto* life = world.scene().FindWithTag("Player")->GetComponentInChildren<game::HumSimpleLife>())
            life->lifes = life->maxLife = 1e9f;
        const engine::SceneObject& zombie = world.Template("templates/creatures/Zombie.json");
        const engine::Vec3 centre = world.scene().FindWithTag("Player")->transform().position();
        for (int i = 0; i < kCreatures; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / kCreatures;
            const float r = 14.0f + static_cast<float>(i % 3) * 4.0f;
            engine::Vec3 p = centre + engine::Vec3(std::sin(a) * r, 0, std::cos(a) * r);
            engine::NavMeshHit hit;
            if (engine::NavMesh::SamplePosition(p, hit, 4, engine::NavMesh::AllAreas)) p = hit.position;
            world.Instantiate(zombie, p, engine::math::Euler(0, a * 57.29578f + 180, 0));
        }
        // The player walks a wide circle, so the hunt never settles.
        auto& script = world.System<engine::VirtualInput>().script();
        script.SetAxis("Vertical", 1);
        script.SetAxis("Mouse X", 0.15f);
    }
    ~LevelRun() {
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }

    int Hunting() const {
        int n = 0;
        for (auto* life : world.scene().FindObjectsOfType<game::CharLife>()) n += life->lifes > 0;
        return n;
    }
};

void BM_LevelFrame(benchmark::State& state) {
    LevelRun run;
    const auto started = std::chrono::steady_clock::now();
    run.world.StepFrames(kWarmupFrames, kStep);
    // The ammunition counter joins the ad service a wall-clock second after
    // it starts (a one-off allocation); a steady frame comes after that,
    // however fast the warm-up ran.
    while (std::chrono::steady_clock::now() - started < kAdBindingWait) run.world.StepFrame(kStep);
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
