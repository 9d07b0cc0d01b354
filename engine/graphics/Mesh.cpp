/*
 * Edits a mesh's lists as a whole and keeps the data derived from positions in step. Append
 * refreshes the bounds itself, but code that edits positions directly has to call the Recalculate
 * methods. RecalculateNormals, Append and Clear end with MarkChanged so that renderers upload
 * again, while RecalculateBounds leaves the revision alone.
 */
#include "engine/graphics/Mesh.h"

namespace engine {

int Mesh::GetBlendShapeIndex(std::string_view shapeName) const {
    for (size_t i = 0; i < blendShapes.size(); ++i)
        if (blendShapes[i].name == shapeName) return static_cast<int>(i);
    return -1;
}

void Mesh::RecalculateBounds() {
    if (positions.empty()) {
        bounds = Bounds{};
        return;
    }
    // Both corners start at a real vertex, not at zero, so the box of a mesh lying away from the
    // origin is not stretched to include it.
    Vec3 lo = positions[0], hi = positions[0];
    for (const Vec3& p : positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    bounds.center = (lo + hi) * 0.5f;
    bounds.extents = (hi - lo) * 0.5f;
}

void Mesh::RecalculateNormals() {
    normals.assign(positions.size(), Vec3(0));
    // A trailing group of fewer than three indices is ignored. The form t + 2 < size() also holds
    // for an empty list, where size() - 2 would wrap around.
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
        // Unnormalised: the cross product's length weights by area.
        Vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vec3& n : normals) n = math::Normalized(n);
    MarkChanged();
}

void Mesh::Append(const Mesh& other) {
    const uint32_t base = static_cast<uint32_t>(positions.size());
    // These flags must be read before positions grows. An empty mesh can take on any list, but one
    // with vertices and no normals has to stay without, or the list would be shorter than
    // positions.
    const bool hadNormals = !normals.empty() || positions.empty();
    const bool hadUvs = !uvs.empty() || positions.empty();
    const bool hadColors = !colors.empty() || positions.empty();
    const bool hadWeights = !boneWeights.empty() || positions.empty();
    positions.insert(positions.end(), other.positions.begin(), other.positions.end());
    if (hadNormals && other.normals.size() == other.positions.size())
        normals.insert(normals.end(), other.normals.begin(), other.normals.end());
    else
        normals.clear();
    if (hadUvs && other.uvs.size() == other.positions.size())
        uvs.insert(uvs.end(), other.uvs.begin(), other.uvs.end());
    else
        uvs.clear();
    if (hadColors && other.colors.size() == other.positions.size())
        colors.insert(colors.end(), other.colors.begin(), other.colors.end());
    else
        colors.clear();
    if (hadWeights && other.boneWeights.size() == other.positions.size())
        boneWeights.insert(boneWeights.end(), other.boneWeights.begin(), other.boneWeights.end());
    else
        boneWeights.clear();
    // The appended vertices start at base: with 4 vertices already here, index 2 of the other mesh
    // becomes 6.
    for (uint32_t i : other.indices) indices.push_back(base + i);
    RecalculateBounds();
    MarkChanged();
}

void Mesh::Clear() {
    positions.clear();
    normals.clear();
    uvs.clear();
    colors.clear();
    indices.clear();
    subMeshes.clear();
    boneWeights.clear();
    bindPoses.clear();
    blendShapes.clear();
    bounds = Bounds{};
    MarkChanged();
}

}  // namespace engine
