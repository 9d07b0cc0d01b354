// An hour of game time on the first level with creatures coming, being
// killed and their bodies cleared away, as a long session would have them:
// the number of objects, the memory and the open files must stay bounded.
// GAME_SOAK_SECONDS sets the game time (an hour by default).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/Camera.h"
#include "engine/core/Scene.h"
#include "game/creatures/CharLife.h"
#include "game/creatures/WorldMonsterGenerator.h"
#include "game/player/HumSimpleLife.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

struct Sample {
    size_t objects = 0;
    long residentKiB = 0;
    long openFiles = 0;
};

Sample Measure(const World& world) {
    Sample s;
    s.objects = world.scene().objectCount();
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    s.residentKiB = resident * (::sysconf(_SC_PAGESIZE) / 1024);
    for ([[maybe_unused]] const auto& fd : std::filesystem::directory_iterator("/proc/self/fd"))
        ++s.openFiles;
    return s;
}

float SoakSeconds() {
    const char* env = std::getenv("GAME_SOAK_SECONDS");
    return env ? std::strtof(env, nullptr) : 3600.0f;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

}  // namespace

TEST(LevelSoak, CreaturesComeAndGoForAnHourWithinBounds) {
    testing_support::TestWorld w;
    w->LoadScene(1);
    SceneObject* player = w->scene().FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    auto* generator = w->scene().Find("/Creatures")->GetComponent<game::WorldMonsterGenerator>();
    ASSERT_NE(generator, nullptr);

    const float total = SoakSeconds();
    const float warmUp = std::min(600.0f, total / 6);
    int killed = 0;
    Sample atWarmUp, peak, last;
    for (int second = 0; second < static_cast<int>(total); ++second) {
        w->StepSeconds(1.0f);
        // The player does not die of it, and every third second whoever
        // hunts is shot dead; the bodies lie for their twenty seconds.
        if (auto* life = player->GetComponent<game::HumSimpleLife>()) life->lifes = life->maxLife;
        if (second % 3 == 2)
            for (game::CharLife* c : w->scene().FindObjectsOfType<game::CharLife>())
                if (c->lifes > 0) {
                    c->SetDamage(1e6f);
                    ++killed;
                }
        last = Measure(w.world);
        peak.objects = std::max(peak.objects, last.objects);
        if (second + 1 == static_cast<int>(warmUp)) atWarmUp = last;
    }
    std::printf("soak: %.0f s of game time, %d creatures killed, objects %zu after the warm-up, "
                "%zu at most, %zu at the end; resident memory %ld KiB after the warm-up, %ld KiB "
                "at the end; open files %ld after the warm-up, %ld at the end\n",
                total, killed, atWarmUp.objects, peak.objects, last.objects, atWarmUp.residentKiB,
                last.residentKiB, atWarmUp.openFiles, last.openFiles);
    EXPECT_GT(killed, static_cast<int>(total / 60)) << "creatures kept coming";
    // A handful of creatures and bodies at a time, whatever the hour brings.
    EXPECT_LT(peak.objects, atWarmUp.objects + 200);
    EXPECT_EQ(last.openFiles, atWarmUp.openFiles);
    // Under the address sanitizer freed memory is held back on purpose.
    if (!kSanitized) {
        EXPECT_LT(last.residentKiB - atWarmUp.residentKiB, 16 * 1024);
    }
}
