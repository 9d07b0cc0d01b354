// Per-frame animation work must not allocate: counted with a replaced
// global operator new while the frames run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "engine/animation/Animator.h"
#include "engine/animation/Cloth.h"
#include "engine/animation/HumanoidBuilder.h"
#include "engine/graphics/MeshFilter.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/core/Camera.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "tests/support/TestWorld.h"

// The replacements below pair malloc with free; GCC cannot see that through
// inlined make_unique.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
bool g_counting = false;
long g_allocations = 0;
}  // namespace

// The address sanitizer brings its own allocator; the count is taken in
// ordinary builds only.
#ifndef __SANITIZE_ADDRESS__
#define COUNTS_ALLOCATIONS 1
void* operator new(std::size_t n) {
    if (g_counting) ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif

using namespace engine;

namespace {

struct Swings : Behaviour {
    int blows = 0;
    void MakeUdar() { ++blows; }
    static void Describe(Fields<Swings>& f) { f.Method("MakeUdar", &Swings::MakeUdar); }
    void OnIK(int) override {
        Animator* a = GetComponent<Animator>();
        a->SetIKPosition(AvatarIKGoal::LeftFoot, a->GetIKPosition(AvatarIKGoal::LeftFoot) + Vec3(0, 0.05f, 0));
        a->SetIKPositionWeight(AvatarIKGoal::LeftFoot, 1);
        a->SetLookAtPosition(transform().position() + Vec3(1, 1.6f, 3));
        a->SetLookAtWeight(1, 0.3f);
    }
    void OnRootMotion() override { transform().SetPosition(transform().position() + GetComponent<Animator>()->deltaPosition()); }
};
REGISTER_COMPONENT(Swings);

}  // namespace

TEST(Allocation, EvaluatingAnimatorsClothAndVisibilityDoesNotAllocate) {
#ifndef COUNTS_ALLOCATIONS
    GTEST_SKIP() << "allocations are not counted under the address sanitizer";
#endif
    g_counting = true;
    auto probe = std::make_unique<int>(1);
    g_counting = false;
    ASSERT_EQ(g_allocations, 1) << "the counter sees allocations";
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

    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < 120; ++i) {
        a.SetFloat("Forward", 0.5f, 0.1f, 0.02f);
        a.Update(0.02f);
    }
    g_counting = false;
    EXPECT_EQ(g_allocations, 0) << "Animator::Update allocated";
    EXPECT_GT(swings.blows, 1);

    g_allocations = 0;
    g_counting = true;
    w.Frames(120);
    g_counting = false;
    EXPECT_EQ(g_allocations, 0) << "a frame with animators, cloth and the visibility pass allocated";
}
