// BM_PlayerStep: one frame (with one physics step) of the assembled player on
// a floor, walking a circle with a pistol in the hands: the input step, the
// animation driver, the animator with root motion and the IK pass, the
// ground ray, the simulation and the aim update late in the frame. The
// player turns because the camera rig turns under a steady "Mouse X".
//
// Once running the frame must not allocate: the program counts every
// allocation inside the timed loop and fails the benchmark if there is any.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/core/World.h"
#include "engine/input/VirtualInput.h"
#include "game/player/HumAimatorController.h"
#include "game/world/inventory/Inventar.h"
#include "tests/support/CountingAllocator.h"

namespace {

constexpr float kStep = 0.02f;
constexpr int kWarmupFrames = 200;

const char* kScene = R"({"objects": [
  {"name": "Floor", "position": [0, -0.5, 0], "scale": [60, 1, 60], "components": [{"type": "BoxCollider"}]},
  {"template": "templates/Player.json"},
  {"template": "templates/CameraRig.json"}]})";

void BM_PlayerStep(benchmark::State& state) {
    std::filesystem::path data = std::filesystem::temp_directory_path() / "bench_player_data";
    engine::World world({.contentRoot = GAME_SOURCE_DIR "/content", .dataDir = data.string(), .seed = 1});
    world.LoadSceneJson(kScene, "player-bench.json");
    engine::SceneObject* player = world.scene().FindWithTag("Player");
    auto* inventar = player->GetComponent<game::Inventar>();
    inventar->AddObjects(game::Inventar::GOTypes::Gun, 1);
    inventar->AddObjects(game::Inventar::GOTypes::Gun_Ammo, 30);
    world.StepFrames(2, kStep);
    player->GetComponent<game::HumAimatorController>()->TakeGun(1);
    auto& input = world.System<engine::VirtualInput>();
    input.script().SetAxis("Vertical", 1);
    input.script().SetAxis("Mouse X", 0.3f);
    world.StepFrames(kWarmupFrames, kStep);

    long before = testing_support::g_allocations.load();
    for (auto _ : state) world.StepFrame(kStep);
    long allocations = testing_support::g_allocations.load() - before;
    state.counters["allocations"] = static_cast<double>(allocations);
    if (allocations > 0)
        state.SkipWithError(("the player's frame allocated " + std::to_string(allocations) + " times").c_str());
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_PlayerStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
