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
    MeshFilter* f = meshFilter();
    if (!f || !f->sharedMesh()) return Bounds{transform().position(), Vec3(0)};
    const Mesh& mesh = *f->sharedMesh();
    BoundsCache& c = boundsCache_;
    const uint32_t pose = transform().poseVersion();
    if (c.valid && c.mesh == &mesh && c.pose == pose && c.meshBounds.center == mesh.bounds.center &&
        c.meshBounds.extents == mesh.bounds.extents)
        return c.world;
    c.world = mesh.bounds.Transformed(transform().localToWorldMatrix());
    c.valid = true;
    c.mesh = &mesh;
    c.meshBounds = mesh.bounds;
    c.pose = pose;
    return c.world;
}

}  // namespace engine
