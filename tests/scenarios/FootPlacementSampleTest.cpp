// The foot placement sample: a character of our rig walks by root motion up
// flights of stairs and off a slope steeper than its feet may turn. Whenever
// a foot is fully placed, its sole is on the tread under it.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/animation/Animator.h"
#include "engine/physics/Physics.h"
#include "game/footplacement/FootPlacementData.h"
#include "tests/support/TestWorld.h"

using namespace engine;

TEST(FootPlacementSample, FeetArePlantedOnTheStepsTheWalkerClimbs) {
    testing_support::TestWorld w;
    w->LoadSceneFile("scenes/samples/FootPlacementStairs.json");
    SceneObject* walker = w.Find("/Walker");
    ASSERT_NE(walker, nullptr);
    auto feet = walker->GetComponents<game::FootPlacementData>();
    ASSERT_EQ(feet.size(), 2u);
    Animator* anim = walker->GetComponent<Animator>();
    ASSERT_NE(anim, nullptr);

    std::set<int> treadsStoodOn;  // tread heights in centimetres
    float highest = 0;
    for (int frame = 0; frame < 320; ++frame) {
        w.Frames(1);
        highest = std::max(highest, walker->transform().position().y);
        for (game::FootPlacementData* d : feet) {
            if (d->onGraund != 2 || d->GetCurrentFootWeight() < 1) continue;
            const Vec3 ankle = anim->GetBoneTransform(d->IsLeftFoot ? HumanBone::LeftFoot : HumanBone::RightFoot)->position();
            RaycastHit ground;
            ASSERT_TRUE(Physics::Raycast(ankle + Vec3(0, 0.5f, 0), math::kDown, ground, 2, 1)) << frame;
            const Vec3 goal = anim->GetIKPosition(d->Goal());
            EXPECT_NEAR(goal.y - d->mFootHeight, ground.point.y, 1e-3f) << "frame " << frame;
            // The leg gets there unless it is stretched to its full length.
            EXPECT_NEAR(ankle.y - d->mFootHeight, ground.point.y, 0.02f) << "frame " << frame;
            treadsStoodOn.insert(static_cast<int>(std::lround(ground.point.y * 100)));
        }
    }
    EXPECT_GT(highest, 0.59f) << "reached the landing";
    EXPECT_LT(walker->transform().position().y, 0.2f) << "came down the slope";
    for (int tread : {15, 30, 45, 60}) EXPECT_TRUE(treadsStoodOn.count(tread)) << "a foot planted at " << tread << " cm";
}
