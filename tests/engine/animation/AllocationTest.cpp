// Per-frame animation work must not allocate: every allocation of this test
// program is counted while the frames run.
#include <gtest/gtest.h>

#include <memory>

#include "engine/animation/Animator.h"
#include "engine/animation/Cloth.h"
#include "engine/animation/HumanoidBuilder.h"
#include "engine/graphics/MeshFilter.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/core/Camera.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "tests/support/CountingAllocator.h"
#include "tests/support/TestWorld.h"

using testing_support::g_allocations;

using namespace engine;

namespace {

// Puts the IK and root motion hooks and a clip event under load during the counted updates, so
// their code paths are measured along with the plain pose evaluation.
struct Swings : Behaviour {
    int blows = 0;
    void MakeUdar() { ++blows; }
    // Clip events find their method by this string, so it has to match the function name used in
    // the controller's clips.
    static void Describe(Fields<Swings>& f) { f.Method("MakeUdar", &Swings::MakeUdar); }
    void OnIK(int) override {
        Animator* a = GetComponent<Animator>();
        a->SetIKPosition(AvatarIKGoal::LeftFoot, a->GetIKPosition(AvatarIKGoal::LeftFoot) + Vec3(0, 0.05f, 0));
        a->SetIKPositionWeight(AvatarIKGoal::LeftFoot, 1);
        a->SetLookAtPosition(transform().position() + Vec3(1, 1.6f, 3));
        a->SetLookAtWeight(1, 0.3f);
    }
    // An enabled override of this hook takes root motion over from the animator, so the step has
    // to be added here or the creature would stay in place.
    void OnRootMotion() override { transform().SetPosition(transform().position() + GetComponent<Animator>()->deltaPosition()); }
};
REGISTER_COMPONENT(Swings);

}  // namespace

TEST(Allocation, EvaluatingAnimatorsClothAndVisibilityDoesNotAllocate) {
    long before = g_allocations.load();
    auto probe = std::make_unique<int>(1);
    // Checks the counter itself first: if it missed allocations, the zero differences below would
    // pass without proving anything.
    ASSERT_EQ(g_allocations.load() - before, 1) << "the counter sees allocations";
    testing_support::TestWorld w;
    w->CreateObject("Camera").AddComponent<Camera>();
    SceneObject& c = w->CreateObject("Creature");
    c.transform().SetPosition({0, 0, 5});
    HumanoidBuilder::Build(c, {});
    Animator& a = c.AddComponent<Animator>();
    auto& swings = c.AddComponent<Swings>();
    a.SetController(LoadAnimatorController(*w, "animation/Creature.json"));
    a.SetBool("MachineGunMode", true);
    a.SetBool("KickHand", true);
    SceneObject& flag = w->CreateObject("Flag");
    flag.AddComponent<MeshFilter>();
    flag.AddComponent<MeshRenderer>();
    flag.AddComponent<Cloth>();
    w.Frames(60);  // warm up: every buffer reaches its size

    before = g_allocations.load();
    for (int i = 0; i < 120; ++i) {
        a.SetFloat("Forward", 0.5f, 0.1f, 0.02f);
        a.Update(0.02f);
    }
    EXPECT_EQ(g_allocations.load() - before, 0) << "Animator::Update allocated";
    // Shows that clip events really fired; blows from the warm-up are part of the count.
    EXPECT_GT(swings.blows, 1);

    // A fresh baseline keeps whatever the checks above allocate out of the frame count.
    before = g_allocations.load();
    w.Frames(120);
    EXPECT_EQ(g_allocations.load() - before, 0)
        << "a frame with animators, cloth and the visibility pass allocated";
}
