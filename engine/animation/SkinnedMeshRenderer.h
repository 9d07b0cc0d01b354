#pragma once
// SkinnedMeshRenderer: draws a mesh deformed by bones and blend shapes.
//
// Each vertex v (in mesh space, after its blend-shape offsets) lands at
//   sum over its influences i of  weight_i * bone_i.localToWorld * bindPose_i * v
// A vertex without influences, or a mesh without bones, follows the
// renderer's own transform. Blend shape k adds weight_k / 100 of its offsets.
//
//   SkinnedMeshRenderer& skin = body.AddComponent<SkinnedMeshRenderer>();
//   skin.SetSharedMesh(mesh);             // mesh.bindPoses[i] for bones[i]
//   skin.bones = {hips, spine, ...};
//   skin.rootBone = hips;
//   skin.SetBlendShapeWeight(0, 100);     // eyelids shut
//   Mesh baked; skin.BakeMesh(baked);     // the posed mesh, static

#include <memory>
#include <vector>

#include "engine/graphics/Mesh.h"
#include "engine/graphics/Renderer.h"

namespace engine {

class SkinnedMeshRenderer final : public Renderer {
public:
    std::vector<Ref<Transform>> bones;  ///< bones[i] goes with mesh bindPoses[i]
    Ref<Transform> rootBone;

    static void Describe(Fields<SkinnedMeshRenderer>& f);

    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    /// Sets the mesh; blend-shape weights start at 0 for each of its shapes.
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);

    /// Weight of blend shape `index` (0..100 by convention); 0 for an index
    /// the mesh lacks.
    float GetBlendShapeWeight(int index) const;
    /// Sets the weight of blend shape `index`; an index the mesh lacks is
    /// ignored.
    void SetBlendShapeWeight(int index, float weight);
    const std::vector<float>& blendShapeWeights() const { return weights_; }

    /// The posed mesh as a static one, in the renderer's local axes without
    /// its scale (the baked vertices carry it): positions and normals are
    /// deformed, uvs, colours, indices and sub-meshes copied, no bones.
    void BakeMesh(Mesh& out) const;
    /// World-space positions and normals of the posed mesh, into the
    /// caller's buffers (no allocation once they are large enough).
    void SkinWorld(std::vector<Vec3>& positions, std::vector<Vec3>& normals) const;
    /// Per bone: bone.localToWorld * bindPose (identity-free fallbacks for
    /// missing bones use the renderer's own matrix).
    void GetSkinningMatrices(std::vector<Mat4>& out) const;

    /// World box around the bones and the flesh they carry.
    Bounds bounds() const override;

private:
    void ComputeBoneReach() const;
    std::shared_ptr<Mesh> mesh_;
    std::vector<float> weights_;
    mutable std::vector<float> boneReach_;  // per bone: farthest vertex it moves, mesh units
    mutable std::vector<Vec3> boneBindPosition_;  // per bone, in mesh space
    mutable uint64_t reachRevision_ = 0;
    mutable std::vector<Mat4> scratchMatrices_;
};

}  // namespace engine
