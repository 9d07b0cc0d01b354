#pragma once
// MeshRenderer: draws the mesh of the MeshFilter on its object with its
// materials (one per sub-mesh).
//
// Scene data: {"type": "MeshRenderer", "color": [1, 0, 0]} and the other
// renderer fields (Renderer.h).

#include "engine/graphics/Renderer.h"

namespace engine {

class MeshFilter;

class MeshRenderer final : public Renderer {
public:
    static void Describe(Fields<MeshRenderer>& f);

    /// The mesh filter's mesh in world space; around the object's position
    /// when there is no mesh.
    Bounds bounds() const override;
    /// The filter on the same object, or null.
    MeshFilter* meshFilter() const;
};

}  // namespace engine
