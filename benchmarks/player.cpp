// BM_PlayerStep: one frame (with one physics step) of the assembled player on
// a floor, walking a circle with a pistol in the hands: the input step, the
// animation driver, the animator with root motion and the IK pass, the
// ground ray, the simulation and the aim update late in the frame. The
// player turns because the camera rig turns under a steady "Mouse X".
//
// BM_PlayerShoot: the same player with the shotgun, facing a wall of hit
// receivers 6 m ahead; each timed frame has one physics step in which the gun
// fires (eight pellets, their marks and blood, flash, tracer and sound).
// Between shots, untimed, the player stands for the rest of the gun's
// interval, so the marks alive stay as many as in play. The gun has fired
// for a whole mark lifetime before timing starts, so marks and blood also
// expire in those frames (the flash goes off, the interaction search runs);
// they must not allocate ("allocations_without_shot").
//
// Once running the frame must not allocate: the program counts every
// allocation inside the timed loop and fails the benchmark if there is any.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/core/World.h"
#include "engine/input/VirtualInput.h"
#include "game/player/HumAimatorController.h"
#include "game/player/HumWeaponContr.h"
#include "game/player/WeaponGun.h"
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

// Ten by six boxes of half a metre, each its own receiver.
std::string ReceiverWall() {
    std::string wall;
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 6; ++y)
            wall += R"(,{"name": "R", "position": [)" + std::to_string(-2.25 + 0.5 * x) + "," +
                    std::to_string(0.25 + 0.5 * y) +
                    R"(, 6], "scale": [0.5, 0.5, 0.3], "components": [{"type": "BoxCollider"}, {"type": "IDamageble"}]})";
    return wall;
}

void BM_PlayerShoot(benchmark::State& state) {
    std::filesystem::path data = std::filesystem::temp_directory_path() / "bench_player_shoot_data";
    engine::World world({.contentRoot = GAME_SOURCE_DIR "/content", .dataDir = data.string(), .seed = 1});
    std::string scene = R"({"objects": [
      {"name": "Floor", "position": [0, -0.5, 0], "scale": [60, 1, 60], "components": [{"type": "BoxCollider"}]},
      {"template": "templates/Player.json"},
      {"template": "templates/CameraRig.json"})" + ReceiverWall() + "]}";
    world.LoadSceneJson(scene, "player-shoot-bench.json");
    engine::SceneObject* player = world.scene().FindWithTag("Player");
    auto* inventar = player->GetComponent<game::Inventar>();
    inventar->AddObjects(game::Inventar::GOTypes::Shotgun, 1);
    inventar->AddObjects(game::Inventar::GOTypes::Shotgun_Ammo, 1000000);
    world.StepFrames(2, kStep);
    player->GetComponent<game::HumAimatorController>()->TakeGun(2);
    world.StepFrames(kWarmupFrames, kStep);
    game::WeaponGun* gun = player->GetComponent<game::HumWeaponContr>()->Gun();
    if (!gun) {
        state.SkipWithError("the shotgun did not come into the hands");
        return;
    }
    const int framesBetween = static_cast<int>(gun->interval / kStep);
    // Shots for as long as a mark stays, untimed: from here on marks and
    // blood go as fast as they come, and every list they pass through has
    // grown to its size in play.
    const int warmupShots = static_cast<int>(game::WeaponGun::kMarkLifetime / gun->interval) + 5;
    for (int i = 0; i < warmupShots; ++i) {
        world.StepFrames(framesBetween, kStep);
        gun->Switch(true);
        world.StepFrame(kStep);
    }

    long quietAllocations = 0;
    long shotsMissed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        long before = testing_support::g_allocations.load();
        world.StepFrames(framesBetween, kStep);
        quietAllocations += testing_support::g_allocations.load() - before;
        gun->Switch(true);
        int cartridges = gun->PatronesCount();
        state.ResumeTiming();
        world.StepFrame(kStep);
        state.PauseTiming();
        shotsMissed += gun->PatronesCount() == cartridges;
        state.ResumeTiming();
    }
    state.counters["allocations_without_shot"] = static_cast<double>(quietAllocations);
    if (shotsMissed > 0)
        state.SkipWithError((std::to_string(shotsMissed) + " timed frames fired no shot").c_str());
    else if (quietAllocations > 0)
        state.SkipWithError(("frames without a shot allocated " + std::to_string(quietAllocations) + " times in " +
                             std::to_string(state.iterations()) + " intervals between shots")
                                .c_str());
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_PlayerShoot)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
