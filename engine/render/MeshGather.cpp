// The mesh renderers' part of a frame: every enabled MeshRenderer and
// SkinnedMeshRenderer the camera sees becomes one draw a sub-mesh.
#include <algorithm>

#include "engine/graphics/MeshFilter.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RendererVisibility.h"
#include "engine/animation/SkinnedMeshRenderer.h"
#include "engine/core/Camera.h"
#include "engine/core/World.h"
#include "engine/render/GpuCache.h"
#include "engine/render/RenderSystem.h"

namespace engine {

// Collects one colour per sub-mesh in bakeColors_ and stops at the first transparent or textured
// material. After false the list is incomplete and must not be used. When there are fewer
// materials than sub-meshes the last one repeats: 2 materials for 4 sub-meshes are picked as 0, 1,
// 1, 1. An empty list gives the default material.
bool RenderSystem::PlainColours(const Renderer& r, size_t subMeshes) {
    const auto& materials = r.sharedMaterials();
    bakeColors_.clear();
    for (size_t i = 0; i < subMeshes; ++i) {
        std::shared_ptr<Material> none;
        const MaterialState& m =
            gpu_->GetMaterial(materials.empty() ? none : materials[std::min(i, materials.size() - 1)]);
        if (m.transparent || m.texture) return false;
        bakeColors_.push_back(m.color);
    }
    return true;
}

// Needs frame_->view, so GatherView() has to run first. The draws keep pointers into gpu_ and must
// be used before its EndFrame().
void RenderSystem::GatherMeshes(const Camera& camera) {
    auto* visibility = world().FindSystem<RendererVisibility>();
    if (!visibility) return;
    const Mat4& view = frame_->view.view;
    const ViewFrustum sight = camera.frustum();  // once, not once a renderer
    visibility->ForEachRenderer([&](Renderer& r) {
        if (!r.isActiveAndEnabled()) return;
        const GpuMesh* gpu = nullptr;
        const Mesh* mesh = nullptr;
        Mat4 model(1);
        Bounds bounds;
        // IsExactly() leaves out derived classes, which end in the last branch and are not drawn
        // here.
        if (r.IsExactly<MeshRenderer>()) {
            MeshFilter* filter = static_cast<MeshRenderer&>(r).meshFilter();
            if (!filter || !filter->sharedMesh()) return;
            bounds = r.bounds();
            // Culling comes before the cache lookup, so a mesh out of sight costs no upload. It is
            // not marked as used either, so its copy may be dropped and made again later.
            if (!sight.Sees(bounds)) return;
            gpu = gpu_->GetMesh(filter->sharedMesh());
            mesh = filter->sharedMesh().get();
            model = r.transform().localToWorldMatrix();
        } else if (r.IsExactly<SkinnedMeshRenderer>()) {
            auto& skin = static_cast<SkinnedMeshRenderer&>(r);
            if (!skin.sharedMesh()) return;
            bounds = skin.bounds();
            // Tested before GetSkinned(), because posing on the CPU is the costly part.
            if (!sight.Sees(bounds)) return;
            mesh = skin.sharedMesh().get();
            // Sub-meshes in plain opaque colours (our characters' skin and
            // clothes) become vertex colours: one draw instead of several.
            // The vertices are written every frame anyway.
            if (mesh->subMeshes.size() > 1 && PlainColours(r, mesh->subMeshes.size())) {
                gpu = gpu_->GetSkinned(skin, bakeColors_.data(), bakeColors_.size());
                if (!gpu) return;
                // Model matrix, colour and index range keep their defaults: the vertices are
                // already in world space and carry their colours.
                MeshDraw d;
                d.mesh = gpu;
                d.viewDepth = (view * Vec4(bounds.center, 1.0f)).z;
                frame_->opaque.push_back(d);
                return;
            }
            gpu = gpu_->GetSkinned(skin);  // posed in world space
        } else {
            return;  // a renderer kind this renderer does not know
        }
        if (!gpu) return;
        const auto& materials = r.sharedMaterials();
        const float depth = (view * Vec4(bounds.center, 1.0f)).z;
        // Adds one draw for an index range, with the material chosen by the same clamping as in
        // PlainColours(). The material's alpha or shader decides which list it joins.
        auto emit = [&](uint32_t first, uint32_t count, size_t index) {
            std::shared_ptr<Material> none;
            const MaterialState& m = gpu_->GetMaterial(
                materials.empty() ? none : materials[std::min(index, materials.size() - 1)]);
            MeshDraw d;
            d.mesh = gpu;
            d.firstIndex = first;
            d.indexCount = count;
            d.model = model;
            d.color = m.color;
            d.texture = m.texture;
            d.uvTransform = m.uvTransform;
            d.viewDepth = depth;
            (m.transparent ? frame_->transparent : frame_->opaque).push_back(d);
        };
        // Without sub-meshes the mesh goes out as one draw with a count of 0 and the first
        // material.
        if (mesh->subMeshes.empty()) {
            emit(0, 0, 0);
            return;
        }
        for (size_t i = 0; i < mesh->subMeshes.size(); ++i) {
            const SubMesh& s = mesh->subMeshes[i];
            // An empty sub-mesh is skipped, as its count of 0 would look just like the draw for a
            // mesh without sub-meshes.
            if (s.indexCount > 0) emit(s.indexStart, s.indexCount, i);
        }
    });
}

}  // namespace engine
