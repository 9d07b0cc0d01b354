/*
 * Fires guns built from the game's templates at a target and checks hits, timing, ammunition and
 * effects. Range places the gun and its targets; Step runs one world frame and then the gun's shot
 * step, which is where a pressed trigger turns into a shot. Tests must load cartridges and call
 * Switch(true) before stepping. Results are read from the blows a RecordingReceiver has noted,
 * from a body's velocity, or from the gun's own counters and effect objects.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/RigidBody.h"
#include "game/player/WeaponGun.h"
#include "tests/game/player/RecordingReceiver.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using game::WeaponGun;
using player_test::RecordingReceiver;

namespace {

// A gun template at the origin pointing along +z, and what lies before it.
struct Range {
    testing_support::TestWorld w;
    WeaponGun* gun = nullptr;
    // Targets are JSON objects joined by commas, without a leading comma; an empty string leaves
    // the gun alone in the scene.
    explicit Range(const std::string& gunTemplate, const std::string& targets = "") {
        std::string objects = R"([{"name": "Gun", "template": "templates/guns/)" + gunTemplate + R"(.json"})";
        if (!targets.empty()) objects += "," + targets;
        w.Objects(objects + "]");
        gun = w.Find("/Gun")->GetComponent<WeaponGun>();
        w.Frames(1);  // the set-up runs at start
    }
    /// One frame, then the gun's shot step, as the holder drives it.
    void Step() {
        w.Frames(1);
        gun->ManualFixedUpdate();
    }
    // Counts shots as cartridges spent, so the gun must not be reloaded while it runs.
    int Shots(int frames) {
        int before = gun->PatronesCount();
        for (int i = 0; i < frames; ++i) Step();
        return before - gun->PatronesCount();
    }
};

// The wall is centred at z = 6 and 0.2 thick, so its near face is at 5.9. It has a body as well as
// a receiver, which lets a test show that a receiver's body is not pushed.
const char* kReceiverWall = R"({"name": "Wall", "position": [0, 0, 6], "scale": [6, 6, 0.2],
    "components": [{"type": "BoxCollider"}, {"type": "RigidBody", "mass": 50, "useGravity": false},
                   {"type": "RecordingReceiver"}]})";

// A body without a receiver, light and free of gravity, so that its speed comes from the shot.
const char* kLooseCrate = R"({"name": "Crate", "position": [0, 0.06, 4], "scale": [1, 1, 1],
    "components": [{"type": "BoxCollider"}, {"type": "RigidBody", "mass": 1, "useGravity": false}]})";

}  // namespace

TEST(WeaponGun, TheShotgunSharesItsPowerAmongEightPelletsAlongTheBarrel) {
    Range r("Shotgun", kReceiverWall);
    EXPECT_EQ(r.gun->trassersCount, 8);  // 1 + whole part of 3.7 x 2
    r.gun->SetPatronesCount(5);
    r.gun->Switch(true);
    r.Step();
    auto* wall = r.w.Find("/Wall")->GetComponent<RecordingReceiver>();
    ASSERT_EQ(wall->blows.size(), 8u);
    Vec3 barrel = r.gun->gunBuletStart->forward();
    for (const auto& b : wall->blows) {
        // The shotgun's power of 20 is split evenly: 20 / 8 = 2.5 a pellet, and the force is ten
        // times that, 25. The force follows the barrel, not the pellet's own spread direction.
        EXPECT_FLOAT_EQ(b.vol, 2.5f);
        EXPECT_NEAR(glm::length(b.force), 25.0f, 1e-3f);
        EXPECT_NEAR(glm::dot(glm::normalize(b.force), barrel), 1.0f, 1e-5f);
    }
    EXPECT_FLOAT_EQ(wall->Total(), 20.0f);
    // A receiver bleeds instead: no sparks, and its body is not pushed.
    EXPECT_EQ(r.gun->particleSparks->particleCount(), 0);
    // A push would show in the velocity after a physics step, so a frame is run before looking.
    r.w.Frames(1);
    EXPECT_LT(glm::length(r.w.Find("/Wall")->GetComponent<RigidBody>()->velocity()), 1e-4f);
    EXPECT_EQ(r.gun->PatronesCount(), 4);
}

TEST(WeaponGun, AStraightBarrelSendsEveryPelletToOnePoint) {
    Range r("Pistol", kReceiverWall);
    EXPECT_EQ(r.gun->trassersCount, 1);
    r.gun->SetPatronesCount(3);
    Vec3 muzzle = r.gun->gunBuletStart->position();
    r.gun->Switch(true);
    r.Step();
    // The spark effect sits where the pellet struck: straight ahead of the muzzle.
    Vec3 hit = r.gun->particleSparksTransform->position();
    EXPECT_NEAR(hit.x, muzzle.x, 1e-4f);
    EXPECT_NEAR(hit.y, muzzle.y, 1e-4f);
    // The near face of the wall: 6 - 0.2 / 2.
    EXPECT_NEAR(hit.z, 5.9f, 1e-3f);
}

TEST(WeaponGun, ALooseBodyIsPushedAndThrowsSparks) {
    Range r("Pistol", kLooseCrate);
    r.gun->SetPatronesCount(1);
    r.gun->Switch(true);
    r.Step();
    EXPECT_EQ(r.gun->particleSparks->particleCount(), 3);
    r.w.Frames(1);
    Vec3 v = r.w.Find("/Crate")->GetComponent<RigidBody>()->velocity();
    EXPECT_GT(v.z, 1.0f);  // 5 / 0.1 = 50 N·s on 1 kg, along the barrel
}

TEST(WeaponGun, AnAutomaticFiresAtTheFirstStepAfterEachInterval) {
    Range r("Pistol", kReceiverWall);
    r.gun->automatic = true;
    r.gun->interval = 0.3f;
    r.gun->SetPatronesCount(100);
    r.gun->Switch(true);
    std::vector<int> shotFrames;
    for (int frame = 0; frame < 60; ++frame) {
        int before = r.gun->PatronesCount();
        r.Step();
        // Only the gaps between shots are compared below, so it does not matter in which frame the
        // first one falls. If it is frame 0, the others come at 16, 32 and 48.
        if (r.gun->PatronesCount() < before) shotFrames.push_back(frame);
    }
    ASSERT_GE(shotFrames.size(), 3u);
    // 0.3 s is 15 steps of 0.02 s; the shot waits for the step after it.
    for (size_t i = 1; i < shotFrames.size(); ++i) EXPECT_EQ(shotFrames[i] - shotFrames[i - 1], 16);
}

TEST(WeaponGun, ASemiAutomaticFiresOncePerPress) {
    Range r("Pistol", kReceiverWall);
    r.gun->SetPatronesCount(10);
    r.gun->Switch(true);
    EXPECT_EQ(r.Shots(100), 1) << "held for two seconds";
    // Pressed again within the interval and held: it fires once the interval is over.
    r.gun->Switch(true);
    EXPECT_EQ(r.Shots(1), 1);
    r.gun->Switch(true);
    EXPECT_EQ(r.Shots(5), 0);
    // The press made during the interval was kept waiting: nothing in the first 5 steps, then one
    // shot within the next 15.
    EXPECT_EQ(r.Shots(15), 1);
    // Released before the interval is over: no shot.
    r.gun->Switch(true);
    r.Step();
    r.gun->Switch(true);
    r.Step();
    // Letting go drops a waiting press. The 30 steps last 0.6 s, longer than the interval, which
    // was over within 20 steps above.
    r.gun->Switch(false);
    EXPECT_EQ(r.Shots(30), 0);
}

TEST(WeaponGun, TheLastCartridgeLeavesAndThenTheGunDoesNothing) {
    Range r("Pistol", kReceiverWall);
    r.gun->SetPatronesCount(1);
    r.gun->Switch(true);
    EXPECT_EQ(r.Shots(1), 1);
    EXPECT_EQ(r.gun->PatronesCount(), 0);
    float next = r.gun->nextPosibleShootTime;
    for (int press = 0; press < 3; ++press) {
        // These frames run without the shot step and just let 0.6 s pass, so the interval cannot
        // be what holds the empty gun back.
        r.w.Frames(30);
        r.gun->Switch(true);
        r.Step();
    }
    EXPECT_EQ(r.gun->PatronesCount(), 0);
    // Presses on an empty gun must not move the time of the next possible shot.
    EXPECT_EQ(r.gun->nextPosibleShootTime, next);
    EXPECT_TRUE(r.gun->isPressed) << "an empty gun does not even let the trigger go";
    EXPECT_EQ(r.w.Find("/Wall")->GetComponent<RecordingReceiver>()->blows.size(), 1u);
}

TEST(WeaponGun, TheEffectsAreMadeOnceUnderTheMuzzleAndTheMarksGoByTimer) {
    Range r("Shotgun", kReceiverWall);
    Transform& muzzle = *r.gun->gunBuletStart;
    ASSERT_TRUE(r.gun->particleTrasser && r.gun->particleSparks && r.gun->effectFire && r.gun->audShootSound);
    EXPECT_EQ(r.gun->particleTrasser->transform().parent(), &muzzle);
    EXPECT_NEAR(r.gun->particleTrasser->transform().localPosition().z, 10.0f, 1e-5f);
    EXPECT_NEAR(r.gun->particleSparks->transform().localPosition().z, 8.0f, 1e-5f);
    EXPECT_FLOAT_EQ(r.gun->particleTrasser->shape.angle, 3.7f);
    // The radius is that of the spread cone 10 units from the muzzle, where the effect sits: tan
    // 3.7° x 10 is about 0.65.
    EXPECT_NEAR(r.gun->particleTrasser->shape.radius, std::tan(glm::radians(3.7f)) * 10, 1e-5f);
    EXPECT_NEAR(r.gun->effectFire->transform().localScale().x, 3.0f, 1e-5f);  // 20 / 5 = 4, held at 3
    EXPECT_FLOAT_EQ(r.gun->audShootSound->pitch, 0.8f);
    EXPECT_FALSE(r.gun->effectFire->activeSelf());

    r.gun->SetPatronesCount(2);
    r.gun->Switch(true);
    r.Step();
    EXPECT_TRUE(r.gun->effectFire->activeSelf());
    EXPECT_TRUE(r.gun->audShootSound->isPlaying());
    EXPECT_EQ(r.gun->particleTrasser->particleCount(), 8);
    // Looks among the wall's direct children and the scene's root objects, so a mark is counted
    // whether it is attached to the wall or stands free. Each comparison adds 0 or 1.
    auto count = [&](const char* name) {
        int n = 0;
        for (auto* child : r.w.Find("/Wall")->transform().children()) n += child->sceneObject().name() == name;
        for (auto* o : r.w->scene().RootObjects()) n += o->name() == name;
        return n;
    };
    EXPECT_EQ(count("DamagePoint"), 8) << "the marks stick to the wall";
    EXPECT_EQ(count("BloodSplash"), 8);
    // Plain frames are enough here, since the timers run without the gun's shot step. At 0.02 s a
    // frame, 3 frames are 0.06 s, which outlasts the flash.
    r.w.Frames(3);
    EXPECT_FALSE(r.gun->effectFire->activeSelf()) << "the flash is gone after 0.05 s";
    // About 2 s after the shot the blood is gone while the marks remain; the 900 frames that
    // follow bring the total to about 20 s, when the marks go too.
    r.w.Frames(100);
    EXPECT_EQ(count("BloodSplash"), 0);
    EXPECT_EQ(count("DamagePoint"), 8);
    r.w.Frames(900);
    EXPECT_EQ(count("DamagePoint"), 0);
}
