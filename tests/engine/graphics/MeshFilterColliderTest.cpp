// A mesh collider with no triangles of its own takes its object's mesh filter.
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/graphics/MeshFilter.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "tests/support/TestWorld.h"

using namespace engine;

TEST(MeshFilterCollider, AColliderWithoutTrianglesTakesTheFiltersMeshAndItsFaces) {
    testing_support::TestWorld w;
    SceneObject& wall = w->CreateObject("Wall");
    auto& filter = wall.AddComponent<MeshFilter>();
    filter.SetShape(PrimitiveShape::Box);
    filter.SetSize(Vec3(2, 2, 2));
    auto& collider = wall.AddComponent<MeshCollider>();
    // The mesh is there as soon as the collider is added, with the filter already holding its box.
    ASSERT_TRUE(collider.mesh());
    EXPECT_EQ(collider.mesh()->indices.size(), filter.sharedMesh()->indices.size());
    RaycastHit hit;
    // The filter's outside faces are the collider's front faces.
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, -5), Vec3(0, 0, 1), hit, 10.0f));
    EXPECT_EQ(hit.collider, &collider);
    // The box reaches from -1 to 1 on each axis, so a ray starting 5 away meets the near face
    // after 4, both here and from above.
    EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-5f);
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), hit, 10.0f));
    EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
}

TEST(MeshFilterCollider, AFilterWithoutAMeshLeavesTheColliderEmptyAndOwnTrianglesWin) {
    testing_support::TestWorld w;
    SceneObject& empty = w->CreateObject("Empty");
    empty.AddComponent<MeshFilter>();
    // A filter with no shape has no mesh to offer, so the collider stays empty and the ray below
    // meets nothing.
    EXPECT_FALSE(empty.AddComponent<MeshCollider>().mesh());
    EXPECT_FALSE(Physics::Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), 10.0f));

    // Triangles given to the collider are kept over the filter's box.
    SceneObject& quad = w->CreateObject("Quad");
    auto& filter = quad.AddComponent<MeshFilter>();
    filter.SetShape(PrimitiveShape::Box);
    filter.SetSize(Vec3(2, 2, 2));
    auto& collider = quad.AddComponent<MeshCollider>();
    // The quad lies at y = 0, one unit below the top of the filter's box.
    collider.SetMesh({{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}}, {0, 1, 2, 0, 2, 3});
    RaycastHit hit;
    // From y = 5 the quad is 5 away and the box top would be 4, so the distance tells which mesh
    // is in use. The point (0.5, 0.5) lies on the diagonal shared by both triangles.
    ASSERT_TRUE(Physics::Raycast(Vec3(0.5f, 5, 0.5f), Vec3(0, -1, 0), hit, 10.0f));
    EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);
}
