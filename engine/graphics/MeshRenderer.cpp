#include "engine/graphics/MeshRenderer.h"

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
    return f->sharedMesh()->bounds.Transformed(transform().localToWorldMatrix());
}

}  // namespace engine
