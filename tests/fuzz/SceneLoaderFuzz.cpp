// Feeds arbitrary text to the scene and template loader, with every game
// component registered and the game's own content folder for the templates
// and assets a scene names. It must never crash, hang or let an error out
// that names no file: every input either loads (and runs a frame) or is
// refused with a ContentError.
//   build/fuzz/fuzz_SceneLoaderFuzz tests/fuzz/corpus/SceneLoaderFuzz

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/World.h"

namespace {

engine::World& FuzzWorld() {
    // Never destroyed: it lives as long as the fuzzing process, and a world
    // must not outlive the thread it runs on into static destruction.
    static engine::World* world = [] {
        std::filesystem::path data = std::filesystem::temp_directory_path() /
                                     ("scene-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(data);
        engine::WorldOptions o;
        o.contentRoot = std::string(GAME_SOURCE_DIR) + "/content";
        o.dataDir = data.string();
        o.headless = true;
        o.seed = 1;
        return new engine::World(o);
    }();
    return *world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::World& world = FuzzWorld();
    std::string text(reinterpret_cast<const char*>(data), size);
    try {
        world.LoadSceneJson(text, "fuzz.json");
    } catch (const engine::ContentError& e) {
        // Every refusal starts with the file it is about: this one, or a
        // template or asset it names.
        if (std::string_view(e.what()).find(": ") == std::string_view::npos) std::abort();
        return 0;
    }
    world.StepFrame(0.02f);
    return 0;
}
