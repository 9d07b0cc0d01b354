// Preference store speed: 1,000 keys written to disk and read back.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/platform/Prefs.h"

namespace {

// The random number in the name keeps this run from picking up the stored keys of another.
std::filesystem::path BenchFolder() {
    std::random_device rd;
    auto p = std::filesystem::temp_directory_path() / ("prefs-bench-" + std::to_string(rd()));
    std::filesystem::create_directories(p);
    return p;
}

void BM_Prefs1000(benchmark::State& state) {
    auto folder = BenchFolder();
    std::vector<std::string> keys;
    for (int i = 0; i < 1000; ++i) keys.push_back("key_" + std::to_string(i));
    engine::WorldOptions options;
    options.dataDir = folder.string();
    for (auto _ : state) {
        {
            // The inner scope destroys the writing world before the reading one is made on the
            // same data folder. Both are built within the timed part.
            engine::World writer(options);
            for (int i = 0; i < 1000; ++i) {
                // The index picks the type: key_3 is an integer, key_4 the float 2.0 and key_5 a
                // string.
                if (i % 3 == 0) engine::Prefs::SetInt(keys[i], i);
                else if (i % 3 == 1) engine::Prefs::SetFloat(keys[i], i * 0.5f);
                else engine::Prefs::SetString(keys[i], keys[i]);
            }
            engine::Prefs::Save();
        }
        engine::World reader(options);
        int sum = 0;
        // Steps by three to read just the keys stored as integers, 334 of them.
        for (int i = 0; i < 1000; i += 3) sum += engine::Prefs::GetInt(keys[i]);
        benchmark::DoNotOptimize(sum);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_Prefs1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
