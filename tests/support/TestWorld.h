#pragma once
// A small world for tests: headless, seeded, with a temporary data folder and
// the repository's content folder.

#include <filesystem>
#include <string>

#include "engine/core/World.h"
#include "engine/input/VirtualInput.h"

namespace testing_support {

/// A fresh temporary folder, removed when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

engine::WorldOptions TestOptions(const std::string& dataDir, uint32_t seed = 1);

/// A headless world on the real content folder, with its own data folder.
class TestWorld {
public:
    explicit TestWorld(uint32_t seed = 1);
    engine::World& operator*() { return world; }
    engine::World* operator->() { return &world; }

    TempDir dataDir;
    engine::World world;

    /// Steps frames of the fixed step length (one physics step a frame).
    void Frames(int n) { world.StepFrames(n, 0.02f); }
    /// Steps frames of a chosen length.
    void Frames(int n, float dt) { world.StepFrames(n, dt); }
    /// Replaces the scene with one written inline (the scene file format).
    void Load(const std::string& sceneJson) { world.LoadSceneJson(sceneJson, "test-scene.json"); }
    /// Builds a scene from a list of objects only: Objects(R"([{"name": "A"}])").
    void Objects(const std::string& objectsJson) {
        Load(std::string(R"({"objects": )") + objectsJson + "}");
    }
    engine::SceneObject* Find(const std::string& path) { return world.scene().Find(path); }
    /// The world's input; its script() presses buttons and keys for the next frame.
    engine::VirtualInput& input() { return world.System<engine::VirtualInput>(); }
};

/// The repository's content folder.
std::string ContentRoot();

}  // namespace testing_support
