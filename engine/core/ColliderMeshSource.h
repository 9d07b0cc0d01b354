#pragma once
// A component holding triangles a mesh collider on the same object may take
// when it has none of its own (a mesh filter does). It lives in core so the
// graphics side can offer its meshes without depending on physics.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class ColliderMeshSource {
public:
    virtual ~ColliderMeshSource() = default;
    /// Fills the mesh's vertices and triangle indices (three a triangle,
    /// clockwise seen from outside); false when it has none.
    virtual bool GetColliderMesh(std::vector<Vec3>& vertices, std::vector<uint32_t>& indices) const = 0;
};

}  // namespace engine
