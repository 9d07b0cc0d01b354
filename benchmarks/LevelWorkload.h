#pragma once
// The first level as BM_LevelFrame runs it, shared with the test that keeps
// its frames free of allocation: the assembled player walking a wide circle
// on the town square and creatures of the game's own template hunting it
// through their brains, locomotion and ragdoll bodies. The level's spawner
// is switched off so the count stays as asked, and the player outlives
// every blow (its death would take its parts away and end the chase). The
// town's distance-switched parts are held in.

#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/core/World.h"
#include "engine/input/VirtualInput.h"
#include "engine/navigation/NavMesh.h"
#include "game/creatures/CharLife.h"
#include "game/player/HumSimpleLife.h"
#include "game/scene/VarnLodSystem.h"

namespace level_bench {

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

    explicit LevelRun(int creatures)
        : data(std::filesystem::temp_directory_path() / ("bench-level-" + std::to_string(::getpid()))),
          world(Options(data)) {
        std::filesystem::create_directories(data);
        world.LoadScene(1);
        if (engine::SceneObject* spawner = world.scene().Find("/Creatures")) spawner->SetActive(false);
        world.StepFrames(2, 0.02f);  // the player assembles itself at its start
        // Nothing is drawn, so the town's parts need not come and go with the
        // camera's distance: they stay in, and the frames do not depend on
        // whether the hunt takes the view across a part's distance (a part
        // coming back registers its colliders anew, which allocates).
        for (auto* lod : world.scene().FindObjectsOfType<game::VarnLodSystem>()) {
            lod->ForceActivate();
            lod->CancelCalls(&game::VarnLodSystem::Work);
        }
        if (auto* life = world.scene().FindWithTag("Player")->GetComponentInChildren<game::HumSimpleLife>())
            life->lifes = life->maxLife = 1e9f;
        const engine::SceneObject& zombie = world.Template("templates/creatures/Zombie.json");
        const engine::Vec3 centre = world.scene().FindWithTag("Player")->transform().position();
        for (int i = 0; i < creatures; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(creatures);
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

    /// Steps exactly `frames` frames. The ammunition counter joins the ad
    /// service (a one-off allocation) a second of frame time after it
    /// started, so any warm-up longer than that has it bound; counting
    /// frames rather than waiting on the wall clock keeps the measured
    /// stretch of the hunt the same on a fast machine and a slow one.
    void WarmUp(int frames, float step) {
        world.StepFrames(frames, step);
    }

    int Hunting() const {
        int n = 0;
        for (auto* life : world.scene().FindObjectsOfType<game::CharLife>()) n += life->lifes > 0;
        return n;
    }
};

}  // namespace level_bench
