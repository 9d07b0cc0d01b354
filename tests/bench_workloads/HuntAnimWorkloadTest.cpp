// The hunt-anim workload as the benchmark runs it, shortened: the counters
// follow the schedule, the skeleton walks and the shots find the zones.
#include <gtest/gtest.h>

#include "benchmarks/HuntAnimWorkload.h"

namespace {

using engine::Vec3;

TEST(HuntAnimWorkload, TenCreaturesCountAsThePageSays) {
    constexpr int kCreatures = 10;
    constexpr int kFrames = 200;
    hunt_anim::Workload work(kCreatures);
    ASSERT_TRUE(work.built());
    work.Frames(hunt::kWarmupFrames);
    work.ResetCounters();
    work.Frames(kFrames);
    const hunt::Counters& c = work.counters();
    EXPECT_EQ(c.pathQueries, kCreatures * kFrames / hunt::kPathInterval);
    EXPECT_EQ(c.rays, kCreatures * kFrames);
    EXPECT_EQ(work.shots().shots, hunt_anim::kShotsPerStep * kFrames);
    // Most shots reach a chest; a few are blocked by nearer zones or boxes.
    EXPECT_GT(work.shots().hits, work.shots().shots / 2);
    EXPECT_LE(work.shots().hits, work.shots().shots);
    for (const hunt::HuntCreature* creature : work.hunt().creatures())
        EXPECT_NEAR(creature->transform().position().y, hunt::kHalfHeight, 0.05f) << "zones must not lift it";
}

TEST(HuntAnimWorkload, TheWalkSwingsTheLegsInOppositePhase) {
    hunt_anim::Workload work(2);
    ASSERT_TRUE(work.built());
    // Step f = 12 samples creature 0 at t = 0.24 s: near the first key (s = 1).
    work.Frames(13);
    const hunt_anim::Rig& rig = work.rigs()[0];
    const float left = engine::math::ToEuler(rig.bones[9]->localRotation()).x;
    const float right = engine::math::ToEuler(rig.bones[10]->localRotation()).x;
    auto signedAngle = [](float a) { return a > 180 ? a - 360 : a; };
    EXPECT_NEAR(signedAngle(left), 30 * 0.96f, 0.5f);
    EXPECT_NEAR(signedAngle(right), -30 * 0.96f, 0.5f);
    // The shin folds the same way on both sides.
    EXPECT_NEAR(signedAngle(engine::math::ToEuler(rig.bones[11]->localRotation()).x),
                signedAngle(engine::math::ToEuler(rig.bones[12]->localRotation()).x), 0.01f);
}

TEST(HuntAnimWorkload, ZonesAreHitOnlyByRaysAgainstTheirLayer) {
    hunt_anim::Workload work(1);
    ASSERT_TRUE(work.built());
    work.Frames(2);
    const Vec3 chest = work.rigs()[0].bones[hunt_anim::kChest]->position();
    const Vec3 from = chest + Vec3(0, 0, -3);
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast(from, Vec3(0, 0, 1), hit, 10, 1u << hunt_anim::kZoneLayer));
    EXPECT_EQ(hit.collider->sceneObject().name(), "chest");
    ASSERT_TRUE(engine::Physics::Raycast(from, Vec3(0, 0, 1), hit, 10,
                                         engine::layers::kDefaultRaycast & ~(1u << hunt_anim::kZoneLayer)));
    EXPECT_EQ(hit.collider->sceneObject().name(), "Creature") << "the ground ray's mask sees the capsule";
}

}  // namespace
