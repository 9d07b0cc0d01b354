#include "engine/graphics/MeshRenderer.h"

#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshFilter.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Registry.h"

namespace engine {

REGISTER_COMPONENT(MeshRenderer);

void MeshRenderer::Describe(Fields<MeshRenderer>& f) { f.Base<Renderer>(); }

MeshFilter* MeshRenderer::meshFilter() const { return GetComponent<MeshFilter>(); }

Bounds MeshRenderer::bounds() const {
    BoundsCache& c = boundsCache_;
    if (c.valid) {
        // The first filter stays the first until it goes (components are
        // only ever added after it).
        const MeshFilter* f = c.filter.get();
        const Mesh* mesh = f ? f->sharedMesh().get() : nullptr;
        if (c.transform->poseVersion() == c.pose && mesh == c.mesh && c.meshBounds.center == mesh->bounds.center &&
            c.meshBounds.extents == mesh->bounds.extents)
            return c.world;
    }
    MeshFilter* f = meshFilter();
    if (!f || !f->sharedMesh()) {
        c.valid = false;
        return Bounds{transform().position(), Vec3(0)};
    }
    const Mesh& mesh = *f->sharedMesh();
    c.world = mesh.bounds.Transformed(transform().localToWorldMatrix());
    c.valid = true;
    c.transform = &transform();
    c.filter = f;
    c.mesh = &mesh;
    c.meshBounds = mesh.bounds;
    c.pose = transform().poseVersion();
    return c.world;
}

bool MeshRenderer::StableBounds(Bounds& world, BoundsSource& source) const {
    world = bounds();
    // Without a mesh the box is the object's position, which also follows
    // only the pose; but a filter added later would not say so.
    if (!boundsCache_.valid) return false;
    source.transform = boundsCache_.transform;
    source.mesh = boundsCache_.mesh;
    return true;
}

}  // namespace engine
