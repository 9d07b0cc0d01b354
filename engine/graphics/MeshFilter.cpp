/*
 * Holds the mesh that renderers on the same object draw, either given directly or built from a
 * shape and size. Shape and size changes go through Rebuild, which takes a mesh shared within the
 * world, or builds a separate one while the filter has no owner. When the mesh pointer changes,
 * the object's mesh renderers are told, because their world boxes depend on it.
 */
#include "engine/graphics/MeshFilter.h"

#include <map>
#include <tuple>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/data/Registry.h"

namespace engine {

REGISTER_COMPONENT(MeshFilter);

namespace {
struct PrimitiveLibrary {
    std::map<std::tuple<int, float, float, float>, std::shared_ptr<Mesh>> meshes;
};
}  // namespace

std::shared_ptr<Mesh> SharedPrimitiveMesh(World& world, PrimitiveShape shape, const Vec3& size) {
    if (shape == PrimitiveShape::None) return nullptr;
    Vec3 s = ProceduralMesh::ResolvedSize(shape, size);
    auto& lib = world.RunState<PrimitiveLibrary>();
    // The key holds the resolved size, so a box of size 0, 0, 0 and one of 1, 1, 1 find the same
    // entry.
    auto key = std::make_tuple(static_cast<int>(shape), s.x, s.y, s.z);
    auto& slot = lib.meshes[key];
    if (!slot) slot = ProceduralMesh::Make(shape, s);
    return slot;
}

void MeshFilter::Describe(Fields<MeshFilter>& f) {
    f.Setter("mesh", &MeshFilter::SetShape);
    f.Setter("size", &MeshFilter::SetSize);
}

MeshFilter::~MeshFilter() { TellRenderers(); }

void MeshFilter::TellRenderers() {
    if (!owner_) return;
    // Null entries: the object's list is mid-way through removing this one.
    for (const auto& c : owner_->components())
        if (auto* r = ComponentCast<MeshRenderer>(c.get())) r->SourceChanged();
}

void MeshFilter::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    const bool changed = mesh != mesh_;
    mesh_ = std::move(mesh);
    own_ = false;
    if (changed) TellRenderers();
}

Mesh& MeshFilter::mesh() {
    // A mesh not marked as own may be in use by other filters, so it is copied before a caller can
    // edit it.
    if (!mesh_ || !own_) {
        mesh_ = mesh_ ? std::make_shared<Mesh>(*mesh_) : std::make_shared<Mesh>();
        own_ = true;
        TellRenderers();
    }
    return *mesh_;
}

bool MeshFilter::GetColliderMesh(std::vector<Vec3>& vertices, std::vector<uint32_t>& indices) const {
    // On false the caller's lists are left as they were.
    if (!mesh_ || mesh_->indices.empty()) return false;
    vertices = mesh_->positions;
    indices = mesh_->indices;
    return true;
}

void MeshFilter::SetShape(PrimitiveShape shape) {
    shape_ = shape;
    Rebuild();
}

void MeshFilter::SetSize(Vec3 size) {
    size_ = size;
    Rebuild();
}

void MeshFilter::Rebuild() {
    // Without a shape there is nothing to build, so a mesh given through SetSharedMesh survives a
    // size change.
    if (shape_ == PrimitiveShape::None) return;
    if (owner_)
        SetSharedMesh(SharedPrimitiveMesh(world(), shape_, size_));
    else
        SetSharedMesh(ProceduralMesh::Make(shape_, size_));
}

}  // namespace engine
