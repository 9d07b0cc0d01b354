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
    bool StableBounds(Bounds& world, BoundsSource& source) const override;
    /// The filter on the same object, or null.
    MeshFilter* meshFilter() const;

private:
    // The last world box, good while the mesh, its box and the pose stay:
    // most renderers stand still, and the visibility pass asks each of them
    // every frame. A copy starts without one (its pose is another's).
    // The filter and transform are kept too: finding them again each time
    // walks memory far apart, which is what the pass would mostly wait on.
    struct BoundsCache {
        BoundsCache() = default;
        BoundsCache(const BoundsCache&) {}
        BoundsCache& operator=(const BoundsCache&) {
            valid = false;
            return *this;
        }
        bool valid = false;
        const Transform* transform = nullptr;
        Ref<MeshFilter> filter;
        const Mesh* mesh = nullptr;
        Bounds meshBounds;
        uint32_t pose = 0;
        Bounds world;
    };
    mutable BoundsCache boundsCache_;
};

}  // namespace engine
