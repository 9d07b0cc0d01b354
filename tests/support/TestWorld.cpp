/*
 * Builds the options for a headless world from the source tree's content and a throwaway data
 * folder.
 */
#include "tests/support/TestWorld.h"

#include <atomic>
#include <random>

namespace testing_support {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    // The counter keeps names apart within one process, the random number between processes.
    path_ = std::filesystem::temp_directory_path() /
            ("game-test-" + std::to_string(rd()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code form reports failure without throwing, which would terminate the program from
    // a destructor.
    std::filesystem::remove_all(path_, ec);
}

std::string ContentRoot() {
    return std::string(GAME_SOURCE_DIR) + "/content";
}

engine::WorldOptions TestOptions(const std::string& dataDir, uint32_t seed) {
    engine::WorldOptions o;
    o.contentRoot = ContentRoot();
    o.dataDir = dataDir;
    o.headless = true;
    o.seed = seed;
    return o;
}

// Relies on dataDir being declared before world: it is built first and removed last.
TestWorld::TestWorld(uint32_t seed) : world(TestOptions(dataDir.str(), seed)) {}

}  // namespace testing_support
