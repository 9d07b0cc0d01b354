#pragma once
// Mesh: triangle geometry shared by renderers. Plain data the renderer uploads
// as it is; nothing here touches a graphics API.
//
// Conventions (the renderer relies on them):
// - positions, normals, uvs, colors and boneWeights are per vertex; an empty
//   normals / uvs / colors / boneWeights list means "none".
// - indices hold three entries per triangle. Seen from outside, a triangle
//   (a, b, c) has its face normal along cross(b - a, c - a): clockwise in our
//   left-handed axes.
// - subMeshes split indices into ranges drawn with one material each; an
//   empty list means one range over all indices.
// - bindPoses[i] maps mesh space to the space of bone i at bind time (the
//   inverse of the bone's world matrix times the renderer's world matrix).
// - a blend shape holds one frame of per-vertex offsets at full weight (100).
//
// Bump `revision` (MarkChanged) after editing the lists in place so that a
// renderer knows to upload them again.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

/// Up to four bone influences of one vertex; unused slots have weight 0.
struct BoneWeight {
    int boneIndex[4] = {0, 0, 0, 0};
    float weight[4] = {0, 0, 0, 0};
};

struct BlendShape {
    std::string name;
    std::vector<Vec3> deltaPositions;  ///< one per vertex, at weight 100
    std::vector<Vec3> deltaNormals;    ///< empty, or one per vertex
};

struct SubMesh {
    uint32_t indexStart = 0;
    uint32_t indexCount = 0;
};

class Mesh {
public:
    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<Color> colors;
    std::vector<uint32_t> indices;
    std::vector<SubMesh> subMeshes;
    std::vector<BoneWeight> boneWeights;
    std::vector<Mat4> bindPoses;
    std::vector<BlendShape> blendShapes;
    /// Local-space box around the positions (RecalculateBounds).
    Bounds bounds;
    /// Changes whenever the data changes; renderers compare it to re-upload.
    uint64_t revision = 1;

    int vertexCount() const { return static_cast<int>(positions.size()); }
    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
    int blendShapeCount() const { return static_cast<int>(blendShapes.size()); }
    /// Index of the blend shape with this name, or -1.
    int GetBlendShapeIndex(std::string_view shapeName) const;

    void RecalculateBounds();
    /// Smooth normals from the triangles (area weighted).
    void RecalculateNormals();
    /// Appends the triangles of `other` (positions, normals, uvs, colors and
    /// indices; bone weights too when both carry them).
    void Append(const Mesh& other);
    void MarkChanged() { ++revision; }
    /// Empties every list.
    void Clear();
};

}  // namespace engine
