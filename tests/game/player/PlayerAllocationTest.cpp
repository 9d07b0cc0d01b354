// Frames without a shot allocate nothing: a gun between shots while its
// marks and blood expire and its flash goes off, and the assembled player
// standing with the interaction search running once a second. Counts every
// allocation of this test program.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/World.h"
#include "game/player/WeaponGun.h"
#include "tests/game/player/PlayerTestKit.h"
#include "tests/support/CountingAllocator.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using game::WeaponGun;
using testing_support::g_allocations;

namespace {

// The shotgun alone at the origin, along +z, before a wall of hit
// receivers; the shot step is driven each frame as the holder drives it.
struct ShotgunRange {
    testing_support::TestWorld w;
    WeaponGun* gun = nullptr;
    int framesBetweenShots = 0;

    ShotgunRange() {
        w.Objects(R"([{"name": "Gun", "template": "templates/guns/Shotgun.json"},
          {"name": "Wall", "position": [0, 0, 6], "scale": [6, 6, 0.2],
           "components": [{"type": "BoxCollider"}, {"type": "IDamageble"}]}])");
        gun = w.Find("/Gun")->GetComponent<WeaponGun>();
        w.Frames(1);
        gun->SetPatronesCount(1000);
        framesBetweenShots = static_cast<int>(gun->interval / 0.02f) + 1;
    }
    void Frame() {
        w.Frames(1);
        gun->ManualFixedUpdate();
    }
    /// Pulls the trigger, fires, then waits out the interval.
    void ShotAndWait() {
        gun->Switch(true);
        Frame();
        for (int i = 1; i < framesBetweenShots; ++i) Frame();
    }
};

}  // namespace

TEST(PlayerAllocation, FramesBetweenShotsAllocateNothingWhileMarksBloodAndFlashGo) {
    ShotgunRange r;
    // Long enough for the first marks to go: every list has its size in play.
    const int shotsPerMarkLife = static_cast<int>(WeaponGun::kMarkLifetime / r.gun->interval) + 2;
    for (int i = 0; i < shotsPerMarkLife; ++i) r.ShotAndWait();
    long quiet = 0;
    for (int shot = 0; shot < 10; ++shot) {
        const int before = r.gun->PatronesCount();
        r.gun->Switch(true);
        r.Frame();
        ASSERT_EQ(r.gun->PatronesCount(), before - 1);
        const long start = g_allocations.load();
        for (int i = 1; i < r.framesBetweenShots; ++i) r.Frame();
        quiet += g_allocations.load() - start;
        EXPECT_FALSE(r.gun->effectFire->activeSelf());
    }
    EXPECT_EQ(quiet, 0);
}

TEST(PlayerAllocation, TheAssembledPlayerStandingAndSearchingAllocatesNothing) {
    player_test::PlayerScene s;
    s.inventar().AddObjects(game::Inventar::GOTypes::Gun, 1);
    s.inventar().AddObjects(game::Inventar::GOTypes::Gun_Ammo, 30);
    s.Settle();
    s.hac().TakeGun(1);
    s.Frames(100);
    const long before = g_allocations.load();
    s.Frames(150);  // three searches for something to use
    EXPECT_EQ(g_allocations.load() - before, 0);
}
