// Frame cost of the placeholder scene with 200 animated characters: our
// procedural humanoids (skinned body and face) walking on the spot with the
// creature controller, 20 x 10 on the floor in front of the camera.
//
//   BM_Placeholder200Characters_Window    drawn in a window: run it under
//                                         xvfb-run for software rendering
//                                         (skipped where there is no display)
//   BM_Placeholder200Characters_Headless  the same loop without drawing
//
// One iteration is one whole frame (input, animation, physics, late hooks,
// the visibility pass and, in the window, drawing and presenting), at a
// fixed 1/60 s. Vertical sync is off, so the window figure is what the
// frame costs, not the display's rate.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/ProceduralHumanoid.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

std::unique_ptr<World> MakeCrowd(bool headless) {
    WorldOptions o;
    o.contentRoot = std::string(GAME_SOURCE_DIR) + "/content";
    o.headless = headless;
    o.seed = 1;
    auto world = std::make_unique<World>(o);
    world->LoadSceneFile("scenes/Placeholder.json");
    auto controller = LoadAnimatorController(*world, "animation/Creature.json");
    for (int row = 0; row < 10; ++row) {
        for (int col = 0; col < 20; ++col) {
            SceneObject& c = world->CreateObject("Creature");
            c.transform().SetPosition(Vec3(-14.25f + col * 1.5f, 0, 1.0f + row * 1.6f));
            c.transform().SetEulerAngles(Vec3(0, 180.0f + (col - 10) * 4.0f, 0));
            c.AddComponent<ProceduralHumanoid>();
            auto& animator = c.AddComponent<Animator>();
            animator.SetController(controller);
            animator.applyRootMotion = false;  // walk on the spot: the crowd stays in view
            animator.SetFloat("Forward", 0.5f + 0.05f * static_cast<float>((row + col) % 5));
        }
    }
    return world;
}

void Run(benchmark::State& state, World& world) {
    world.StepFrames(30, kFrame);  // warm: uploads, first poses
    for (auto _ : state) world.StepFrame(kFrame);
    state.counters["objects"] = static_cast<double>(world.scene().objectCount());
}

void BM_Placeholder200Characters_Window(benchmark::State& state) {
    auto world = MakeCrowd(false);
    WindowOptions w;
    w.width = world->options().screenWidth;
    w.height = world->options().screenHeight;
    w.vsync = false;
    auto& render = world->System<RenderSystem>();
    if (!render.OpenDisplay(w)) {
        state.SkipWithError(("no window (run under xvfb-run): " + render.error()).c_str());
        return;
    }
    Run(state, *world);
    state.counters["meshes"] = render.stats().meshes;
    state.counters["triangles"] = render.stats().triangles;
    state.SetLabel(render.window()->glRenderer());
}
BENCHMARK(BM_Placeholder200Characters_Window)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_Placeholder200Characters_Headless(benchmark::State& state) {
    auto world = MakeCrowd(true);
    Run(state, *world);
}
BENCHMARK(BM_Placeholder200Characters_Headless)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
