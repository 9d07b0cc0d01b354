#pragma once
// MeshFilter: the mesh a MeshRenderer on the same object draws.
//
// Scene data: {"type": "MeshFilter", "mesh": "box", "size": [1, 2, 1]}
//   "mesh": one of the procedural shapes box, sphere, capsule, cylinder, plane
//   "size": the box the shape fills (ProceduralMesh::Make); zero parts take
//           the shape's default
// Procedural meshes of the same shape and size are shared within a world.

#include <memory>

#include "engine/graphics/Mesh.h"
#include "engine/graphics/ProceduralMesh.h"
#include "engine/core/ColliderMeshSource.h"
#include "engine/core/Component.h"

namespace engine {

template <class T>
class Fields;

class MeshFilter final : public Component, public ColliderMeshSource {
public:
    MeshFilter() = default;
    MeshFilter(const MeshFilter&) = default;
    ~MeshFilter() override;

    static void Describe(Fields<MeshFilter>& f);

    /// The mesh, possibly shared with other filters; may be null.
    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);
    /// The mesh as this filter's own copy, made on first use.
    Mesh& mesh();

    /// Uses a shared procedural mesh of `shape` filling `size`.
    void SetShape(PrimitiveShape shape);
    void SetSize(Vec3 size);
    PrimitiveShape shape() const { return shape_; }
    /// The size the procedural shape fills (its default where unset).
    Vec3 size() const { return ProceduralMesh::ResolvedSize(shape_, size_); }

    /// A mesh collider on this object without triangles of its own takes
    /// the filter's mesh, so a shape is authored once.
    bool GetColliderMesh(std::vector<Vec3>& vertices, std::vector<uint32_t>& indices) const override;

private:
    void Rebuild();
    /// The renderers on this object keep boxes made from the mesh.
    void TellRenderers();
    std::shared_ptr<Mesh> mesh_;
    bool own_ = false;
    PrimitiveShape shape_ = PrimitiveShape::None;
    Vec3 size_{0, 0, 0};
};

/// The world's shared procedural mesh of a shape and size.
std::shared_ptr<Mesh> SharedPrimitiveMesh(World& world, PrimitiveShape shape, const Vec3& size);

}  // namespace engine
