// Path queries must not allocate once the caller's path has room: count
// every allocation of this test program while queries run.
#include <gtest/gtest.h>


#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshWalkable.h"
#include "tests/engine/navigation/TestBoxGeometry.h"
#include "tests/support/CountingAllocator.h"
#include "tests/support/TestWorld.h"

using testing_support::g_allocations;

// One query runs first to let the buffers grow; after it the allocation count must stay the same
// over 200 rounds.
TEST(NavMeshAllocation, QueriesReuseTheirBuffers) {
    using engine::Vec3;
    testing_support::TestWorld w;
    engine::SceneObject& floor = w->CreateObject("Floor");
    // Half of the 1 m thickness down, so the floor's top lies at y = 0.
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<nav_test::TestBoxGeometry>().size = {30, 1, 30};
    floor.AddComponent<engine::NavMeshWalkable>();
    engine::SceneObject& wall = w->CreateObject("Wall");
    wall.transform().SetPosition({0, 1, 0});
    // 20 m wide on a 30 m floor and not marked walkable, so paths have to bend round an end.
    wall.AddComponent<nav_test::TestBoxGeometry>().size = {20, 2, 0.4f};
    auto& nav = w->System<engine::NavMeshSystem>();
    ASSERT_TRUE(nav.Build()) << nav.lastError();

    engine::NavMeshPath path;
    engine::NavMeshHit hit;
    ASSERT_TRUE(engine::NavMesh::CalculatePath({0, 0, -10}, {0, 0, 10}, 1, path));
    long before = g_allocations.load();
    for (int i = 0; i < 200; ++i) {
        // Goes from -10 to 9, which varies the paths.
        float x = static_cast<float>(i % 20) - 10;
        engine::NavMesh::CalculatePath({x, 0, -10}, {-x, 0, 10}, 1, path);
        // z = 100 is far off the floor, so queries that fail are counted too.
        engine::NavMesh::CalculatePath({x, 0, -10}, {0, 0, 100}, 1, path);
        engine::NavMesh::SamplePosition({x, 1, 3}, hit, 2, engine::NavMesh::AllAreas);
    }
    EXPECT_EQ(g_allocations.load() - before, 0);
}
