// Ray casts and overlaps run on hot paths (guns, ground checks, kicks):
// once their buffers have grown they must not allocate at all, neither in
// our code nor inside Bullet.

#include <gtest/gtest.h>

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdlib>

#include "tests/engine/physics/PhysicsTestUtil.h"
#include "tests/support/CountingAllocator.h"

namespace {
std::atomic<long> g_bulletAllocations{0};

void* CountingAlloc(size_t size) {
    ++g_bulletAllocations;
    return std::malloc(size);
}
void CountingFree(void* p) { std::free(p); }
void* CountingAlignedAlloc(size_t size, int alignment) {
    ++g_bulletAllocations;
    return std::aligned_alloc(static_cast<size_t>(alignment), (size + alignment - 1) / alignment * alignment);
}
// Installed before main, for the whole program: Bullet must free each block
// with the functions that made it.
const bool g_installed = [] {
    btAlignedAllocSetCustom(&CountingAlloc, &CountingFree);
    btAlignedAllocSetCustomAligned(&CountingAlignedAlloc, &CountingFree);
    return true;
}();

/// Every allocation so far: through operator new, and Bullet's own.
long Allocations() { return testing_support::g_allocations.load() + g_bulletAllocations.load(); }
}  // namespace

using namespace engine;
using namespace physics_test;

TEST(PhysicsQueries, QueriesDoNotAllocateOnceWarm) {
    ASSERT_TRUE(g_installed);
    testing_support::TestWorld w;
    Floor(*w);
    for (int i = 0; i < 50; ++i) {
        SceneObject& o = Box(*w, "Box", Vec3(i % 10 - 5.0f, 0.5f, i / 10 - 2.5f), Vec3(0.5f));
        if (i % 3 == 0) o.GetComponent<BoxCollider>()->SetIsTrigger(true);
        if (i % 5 == 0) o.AddComponent<RigidBody>().SetIsKinematic(true);
    }
    w.Frames(3);
    RaycastHit hit;
    std::vector<RaycastHit> hits;
    std::vector<Collider*> found;
    auto run = [&] {
        int n = 0;
        for (int i = 0; i < 20; ++i) {
            Vec3 o(i * 0.3f - 3, 5, 0.1f * i);
            n += Physics::Raycast(o, Vec3(0.1f, -1, 0), hit);
            n += Physics::Raycast(o, Vec3(0, -1, 0), 10.0f, layers::kDefaultRaycast, false);
            n += Physics::RaycastAll(o, Vec3(0, -1, 0.2f), hits);
            n += Physics::OverlapSphere(Vec3(o.x, 0.5f, o.z), 1.5f, found);
            n += Physics::SphereCast(o, 0.3f, Vec3(0, -1, 0), hit);
            n += Physics::SphereCastAll(o, 0.3f, Vec3(0, -1, 0), hits);
        }
        return n;
    };
    int warm = run();
    const long before = Allocations();
    int again = run();
    EXPECT_EQ(Allocations() - before, 0);
    EXPECT_EQ(warm, again);
    EXPECT_GT(again, 0);
}

TEST(PhysicsQueries, QueriesAfterMovesDoNotAllocateOnceWarm) {
    testing_support::TestWorld w;
    Floor(*w);
    std::vector<Transform*> movers;
    for (int i = 0; i < 20; ++i) {
        SceneObject& o = Box(*w, "Box", Vec3(i % 5 - 2.0f, 0.5f, i / 5 - 2.0f), Vec3(0.5f));
        if (i % 2 == 0) o.AddComponent<RigidBody>().SetIsKinematic(true);
        movers.push_back(&o.transform());
    }
    w.Frames(3);
    RaycastHit hit;
    auto run = [&] {
        int n = 0;
        for (int i = 0; i < 20; ++i) {
            // Every query follows a move, so every one of them syncs.
            movers[i]->SetPosition(movers[i]->position() + Vec3(0, i % 2 ? 0.01f : -0.01f, 0));
            n += Physics::Raycast(movers[i]->position() + Vec3(0, 3, 0), Vec3(0, -1, 0), hit);
        }
        return n;
    };
    run();
    run();
    const long before = Allocations();
    int n = run();
    EXPECT_EQ(Allocations() - before, 0);
    EXPECT_EQ(n, 20);
}

TEST(PhysicsBodies, WritingAColliderItsOwnValuesEveryStepAllocatesNothing) {
    // Characters set their capsule every frame; the same values must leave
    // the body as it is rather than build it again.
    // It glides through empty space, so no contact lists grow meanwhile.
    testing_support::TestWorld w;
    SceneObject& walker = w->CreateObject("Walker");
    auto& body = walker.AddComponent<RigidBody>();
    body.SetUseGravity(false);
    body.SetVelocity(Vec3(1, 0, 0));
    CapsuleCollider& capsule = Capsule(walker, 0.3f, 1.8f, Vec3(0, 0.9f, 0));
    w.Frames(2);
    auto step = [&] {
        capsule.SetHeight(1.8f);
        capsule.SetCenter(Vec3(0, 0.9f, 0));
        capsule.SetRadius(0.3f);
        w.Frames(1);
    };
    for (int i = 0; i < 3; ++i) step();
    const long before = Allocations();
    for (int i = 0; i < 10; ++i) step();
    EXPECT_EQ(Allocations() - before, 0);
}
