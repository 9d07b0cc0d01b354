#pragma once
// MeshCollider: a triangle surface. Its triangles come from SetMesh, from
// scene data ("vertices" and "triangles"), or, when it has none of its own,
// from a component on the same object that implements ColliderMeshSource
// (a mesh filter), read when the collider is enabled.
//
// Rays hit the front faces only (clockwise seen from outside), so a ray that
// starts inside a closed mesh does not report it. On a moving (non-kinematic)
// body the mesh simulates as its convex hull.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/ColliderMeshSource.h"
#include "engine/physics/Collider.h"

namespace engine {

namespace physics_detail {
struct MeshBvh;
}

/// Immutable triangle data, shared by copies of a collider.
struct MeshColliderData {
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;  ///< three a triangle
    /// The physics world's search structure, built on first use.
    mutable std::shared_ptr<physics_detail::MeshBvh> bvh;
};

class MeshCollider final : public Collider {
public:
    /// Replaces the shape. Indices that point past the vertices, and a count
    /// that is not a multiple of three, drop the broken triangles.
    void SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices);
    const std::shared_ptr<const MeshColliderData>& mesh() const { return mesh_; }
    bool convex() const { return convex_; }
    void SetConvex(bool v);

    void OnEnable() override;
    LocalShape localShape() const override;
    static void Describe(Fields<MeshCollider>& f);

private:
    void BuildFromData();

    bool convex_ = false;
    std::vector<Vec3> vertices_;   // as scene data gave them
    std::vector<uint32_t> triangles_;
    std::shared_ptr<const MeshColliderData> mesh_;
};

}  // namespace engine
