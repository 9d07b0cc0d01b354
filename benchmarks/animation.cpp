// Animation cost per character: creature animators with two layers, a
// cross-fade under way and IK on both feet, evaluated as the frame does.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/HumanoidBuilder.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

/// Plants both feet a little above where the animation puts them, knees forward.
struct FeetOnGround : Behaviour {
    // The layer argument is ignored, so every call sets the same goals. They are taken from the
    // pose of the moment, which keeps the feet following the animation instead of locking to a
    // fixed spot.
    void OnIK(int layer) override {
        Animator* a = GetComponent<Animator>();
        const Vec3 forward = transform().forward();
        for (AvatarIKGoal g : {AvatarIKGoal::LeftFoot, AvatarIKGoal::RightFoot}) {
            Vec3 p = a->GetIKPosition(g);
            a->SetIKPosition(g, p + Vec3(0, 0.05f, 0));
            a->SetIKPositionWeight(g, 1);
            // Only the weight is set here, with no rotation goal of its own; half weight blends
            // the foot's turn, while its position above is pulled fully.
            a->SetIKRotationWeight(g, 0.5f);
        }
        Transform* lk = a->GetBoneTransform(HumanBone::LeftLowerLeg);
        Transform* rk = a->GetBoneTransform(HumanBone::RightLowerLeg);
        // The lower leg bone starts at the knee, so a hint one unit ahead of it along the
        // character's forward makes the leg bend to the front.
        a->SetIKHintPosition(AvatarIKHint::LeftKnee, lk->position() + forward);
        a->SetIKHintPosition(AvatarIKHint::RightKnee, rk->position() + forward);
        a->SetIKHintPositionWeight(AvatarIKHint::LeftKnee, 1);
        a->SetIKHintPositionWeight(AvatarIKHint::RightKnee, 1);
    }
};

void BM_Animate100Creatures(benchmark::State& state) {
    WorldOptions options;
    options.contentRoot = GAME_SOURCE_DIR "/content";
    World world(options);
    auto controller = LoadAnimatorController(world, "animation/Creature.json");
    std::vector<Animator*> animators;
    HumanoidShape shape;
    shape.face = false;
    for (int i = 0; i < 100; ++i) {
        SceneObject& c = world.CreateObject("Creature");
        // Ten to a row, two units apart: i = 37 stands at x = 14, z = 6.
        c.transform().SetPosition(Vec3(static_cast<float>(i % 10) * 2, 0, static_cast<float>(i / 10) * 2));
        HumanoidBuilder::Build(c, shape);
        Animator& a = c.AddComponent<Animator>();
        c.AddComponent<FeetOnGround>();
        a.SetController(controller);
        a.SetBool("MachineGunMode", true);  // the arms layer plays
        // Runs from 0.3 for the first creature to 0.795 for the last, so they do not all evaluate
        // the same blend.
        a.SetFloat("Forward", 0.3f + 0.005f * i);
        a.SetFloat("Turn", 0.2f);
        a.Update(0.02f);
        // Each timed update advances only 1/60, so the fade stays close to its start however many
        // iterations run. The update before it gives the controller a step in its own state to
        // fade from.
        a.CrossFade("Attack", 1e6f, 0);  // a cross-fade that stays under way
        a.Update(0.02f);
        animators.push_back(&a);
    }
    // Updates are called directly, without stepping the world, so no physics or other frame work
    // is timed. One iteration covers all 100 animators.
    for (auto _ : state) {
        for (Animator* a : animators) a->Update(1.0f / 60.0f);
    }
    // The rate divides the updates by the elapsed seconds and the inversion turns that into
    // seconds per update: 1,000 iterations make 100,000 updates, and in 0.5 s that gives 5e-6,
    // shown with a micro prefix.
    state.counters["us_per_character"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * animators.size(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(animators.size()));
}
BENCHMARK(BM_Animate100Creatures)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
