/*
 * Poses a mesh on the CPU from its bones and blend shapes, and estimates a world box for it
 * without skinning any vertex. SkinWorld adds the blend-shape offsets in mesh space, then moves
 * each vertex by a weighted mix of the matrices from GetSkinningMatrices; BakeMesh runs it and
 * brings the result back into the renderer's axes. bounds() works from a per-bone reach that is
 * cached until the mesh's revision or bone count changes. The const methods share mutable scratch
 * and cache buffers, so calls on one renderer must not overlap across threads.
 */
#include "engine/animation/SkinnedMeshRenderer.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/data/Registry.h"

namespace engine {

REGISTER_COMPONENT(SkinnedMeshRenderer);

void SkinnedMeshRenderer::Describe(Fields<SkinnedMeshRenderer>& f) {
    f.Base<Renderer>();
    f.Field("bones", &SkinnedMeshRenderer::bones);
    f.Field("rootBone", &SkinnedMeshRenderer::rootBone);
}

void SkinnedMeshRenderer::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
    weights_.assign(mesh_ ? mesh_->blendShapes.size() : 0, 0.0f);
    // Another mesh can carry the same revision number and bone count as the old one, so the cache
    // stamp is reset along with the mesh.
    reachRevision_ = 0;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    if (index < 0 || index >= static_cast<int>(weights_.size())) return 0.0f;
    return weights_[index];
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    if (index < 0 || index >= static_cast<int>(weights_.size())) return;
    weights_[index] = weight;
}

void SkinnedMeshRenderer::GetSkinningMatrices(std::vector<Mat4>& out) const {
    const size_t n = mesh_ ? mesh_->bindPoses.size() : 0;
    out.resize(n);
    const Mat4& own = transform().localToWorldMatrix();
    for (size_t i = 0; i < n; ++i) {
        // The mesh's bind poses set the count: bones beyond them are ignored, and a missing or
        // null bone falls back to the renderer's matrix without a bind pose.
        Transform* b = i < bones.size() ? bones[i].get() : nullptr;
        out[i] = b ? b->localToWorldMatrix() * mesh_->bindPoses[i] : own;
    }
}

void SkinnedMeshRenderer::SkinWorld(std::vector<Vec3>& positions, std::vector<Vec3>& normals) const {
    if (!mesh_) {
        positions.clear();
        normals.clear();
        return;
    }
    const Mesh& m = *mesh_;
    const size_t n = m.positions.size();
    // Normals are used only when there is one per vertex; otherwise the output normals come back
    // empty.
    const bool hasNormals = m.normals.size() == n;
    positions.resize(n);
    normals.resize(hasNormals ? n : 0);
    // Blend shapes first, in mesh space.
    for (size_t v = 0; v < n; ++v) positions[v] = m.positions[v];
    if (hasNormals)
        for (size_t v = 0; v < n; ++v) normals[v] = m.normals[v];
    for (size_t k = 0; k < m.blendShapes.size() && k < weights_.size(); ++k) {
        // A weight of 50 adds half of each offset. Nothing is clamped, so weights below 0 or above
        // 100 extrapolate.
        float w = weights_[k] / 100.0f;
        if (w == 0.0f) continue;
        const BlendShape& s = m.blendShapes[k];
        if (s.deltaPositions.size() == n)
            for (size_t v = 0; v < n; ++v) positions[v] += s.deltaPositions[v] * w;
        if (hasNormals && s.deltaNormals.size() == n)
            for (size_t v = 0; v < n; ++v) normals[v] += s.deltaNormals[v] * w;
    }
    GetSkinningMatrices(scratchMatrices_);
    const Mat4& own = transform().localToWorldMatrix();
    const bool skinned = m.boneWeights.size() == n && !scratchMatrices_.empty();
    for (size_t v = 0; v < n; ++v) {
        Mat4 mat(0.0f);
        float total = 0;
        if (skinned) {
            const BoneWeight& bw = m.boneWeights[v];
            for (int i = 0; i < 4; ++i) {
                // Influences with no weight or an index outside the matrices are skipped and left
                // out of total, which is corrected for below.
                if (bw.weight[i] <= 0.0f) continue;
                int bi = bw.boneIndex[i];
                if (bi < 0 || bi >= static_cast<int>(scratchMatrices_.size())) continue;
                mat += scratchMatrices_[bi] * bw.weight[i];
                total += bw.weight[i];
            }
        }
        // No usable influence, or an unskinned mesh, means the vertex follows the renderer.
        // Otherwise the mix is rescaled to a total of 1: weights 0.5 and 0.3 sum to 0.8, so the
        // matrix is multiplied by 1.25. Without that the translation would shrink too and pull the
        // vertex toward the world origin.
        if (total <= 0.0f)
            mat = own;
        else if (std::abs(total - 1.0f) > 1e-4f)
            mat = mat * (1.0f / total);
        positions[v] = Vec3(mat * Vec4(positions[v], 1.0f));
        // The 0 in the fourth component keeps translation out of the normal.
        if (hasNormals) normals[v] = math::Normalized(Vec3(mat * Vec4(normals[v], 0.0f)));
    }
}

void SkinnedMeshRenderer::BakeMesh(Mesh& out) const {
    // The shared mesh is still read after this, so out must be a different mesh.
    out.Clear();
    if (!mesh_) return;
    SkinWorld(out.positions, out.normals);
    // Into the renderer's axes without its scale: the scale stays in the data.
    const Transform& t = transform();
    // Only position and rotation are undone. With a renderer scale of 2, a vertex at x = 1 that
    // follows the renderer bakes to x = 2.
    Mat4 toLocal = glm::inverse(glm::translate(Mat4(1), t.position()) * glm::mat4_cast(t.rotation()));
    for (Vec3& p : out.positions) p = Vec3(toLocal * Vec4(p, 1.0f));
    for (Vec3& nrm : out.normals) nrm = math::Normalized(Vec3(toLocal * Vec4(nrm, 0.0f)));
    out.name = mesh_->name + " (baked)";
    out.uvs = mesh_->uvs;
    out.colors = mesh_->colors;
    out.indices = mesh_->indices;
    out.subMeshes = mesh_->subMeshes;
    out.RecalculateBounds();
    out.MarkChanged();
}

void SkinnedMeshRenderer::ComputeBoneReach() const {
    // Needs a mesh; bounds() checks for one before calling.
    if (reachRevision_ == mesh_->revision && boneReach_.size() == mesh_->bindPoses.size()) return;
    const Mesh& m = *mesh_;
    const size_t nb = m.bindPoses.size();
    boneReach_.assign(nb, 0.0f);
    boneBindPosition_.resize(nb);
    // A bind pose maps mesh space to bone space, so the translation column of its inverse is the
    // bone's origin in the mesh at bind time.
    for (size_t i = 0; i < nb; ++i) boneBindPosition_[i] = Vec3(glm::inverse(m.bindPoses[i])[3]);
    if (m.boneWeights.size() == m.positions.size()) {
        for (size_t v = 0; v < m.positions.size(); ++v) {
            const BoneWeight& bw = m.boneWeights[v];
            for (int i = 0; i < 4; ++i) {
                int bi = bw.boneIndex[i];
                if (bw.weight[i] <= 0.0f || bi < 0 || bi >= static_cast<int>(nb)) continue;
                // Any positive weight counts in full. Turning a bone does not change a vertex's
                // distance from it, so the reach can be reused for every pose.
                boneReach_[bi] = std::max(boneReach_[bi], glm::length(m.positions[v] - boneBindPosition_[bi]));
            }
        }
    }
    reachRevision_ = m.revision;
}

Bounds SkinnedMeshRenderer::bounds() const {
    const Transform& own = transform();
    if (!mesh_) return Bounds{own.position(), Vec3(0)};
    bool anyBone = false;
    for (size_t i = 0; i < bones.size() && i < mesh_->bindPoses.size(); ++i) anyBone = anyBone || bones[i];
    if (!anyBone || mesh_->boneWeights.empty()) return mesh_->bounds.Transformed(own.localToWorldMatrix());
    ComputeBoneReach();
    Bounds b;
    bool first = true;
    for (size_t i = 0; i < bones.size() && i < boneReach_.size(); ++i) {
        Transform* t = bones[i].get();
        if (!t) continue;
        Vec3 s = t->lossyScale();
        // The flesh may lie in any direction from the bone, so the largest axis scale is taken: a
        // reach of 0.3 under scale (1, 2, 1) becomes 0.6.
        float scale = std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
        Bounds piece{t->position(), Vec3(boneReach_[i] * scale)};
        // The first box replaces b rather than growing it, which keeps the default box out of the
        // union.
        if (first) {
            b = piece;
            first = false;
        } else {
            b.Encapsulate(piece);
        }
    }
    return b;
}

}  // namespace engine
