#pragma once
// GpuCache: the GPU copies of what the scene's renderers describe: meshes,
// the vertices of skinned meshes posed this frame, materials and their
// textures. A copy is made on first use, refreshed when its source's
// revision changes and dropped some frames after its source is gone or
// unused, so scene loads and Destroy need no bookkeeping elsewhere.
//
// Only render code that draws mesh renderers includes this header.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/GlResources.h"

namespace engine {

class Mesh;
class Material;
class SkinnedMeshRenderer;
struct Texture;

/// How one material draws, as the forward renderer needs it.
struct MaterialState {
    Color color{1, 1, 1, 1};
    const GpuTexture* texture = nullptr;  ///< null: plain white
    Vec4 uvTransform{1, 1, 0, 0};         ///< main texture scale xy, offset zw
    bool transparent = false;
};

class GpuCache {
public:
    explicit GpuCache(std::string contentRoot) : contentRoot_(std::move(contentRoot)) {}

    /// The GPU copy of a mesh, uploaded now when new or changed; null for a
    /// mesh without triangles.
    const GpuMesh* GetMesh(const std::shared_ptr<Mesh>& mesh);
    /// The posed mesh of a skinned renderer this frame, in world space
    /// (skinned on the CPU); null when it has nothing to draw. With
    /// `subMeshColors` (one per sub-mesh) each vertex also takes its
    /// sub-mesh's colour, so plain-coloured sub-meshes draw in one call.
    const GpuMesh* GetSkinned(const SkinnedMeshRenderer& renderer,
                              const Color* subMeshColors = nullptr, size_t colorCount = 0);
    /// How a material draws (the white default for null).
    const MaterialState& GetMaterial(const std::shared_ptr<Material>& material);

    /// Drops copies whose sources are gone or were not used for a while.
    /// Once a frame.
    void EndFrame();

    size_t meshCount() const { return meshes_.size(); }
    size_t textureCount() const { return textures_.size(); }
    /// Skinned vertices written in the last frame (for the overlay).
    size_t skinnedVertices() const { return skinnedVertices_; }

private:
    struct MeshEntry {
        std::weak_ptr<Mesh> source;
        uint64_t revision = 0;
        GpuMesh gpu;
        uint64_t lastUsed = 0;
    };
    struct SkinEntry {
        Ref<Object> owner;  // the renderer: tests false once it is destroyed
        const Mesh* mesh = nullptr;
        uint64_t revision = 0;
        GpuMesh gpu;
        uint64_t posedFrame = ~0ull;
        bool posedBaked = false;
        uint64_t lastUsed = 0;
        std::vector<int32_t> vertexSubMesh;  // per vertex, -1: in none
        uint64_t subMeshRevision = 0;
    };
    struct MaterialEntry {
        std::weak_ptr<Material> source;
        uint64_t revision = 0;
        MaterialState state;
        uint64_t lastUsed = 0;
    };
    struct TextureEntry {
        GpuTexture gpu;
        bool ok = false;
    };

    const GpuTexture* GetTexture(const Texture& t);
    void Interleave(const Mesh& mesh, const Vec3* positions, const Vec3* normals);

    std::string contentRoot_;
    uint64_t frame_ = 1;
    std::unordered_map<const Mesh*, MeshEntry> meshes_;
    std::unordered_map<const SkinnedMeshRenderer*, SkinEntry> skins_;
    std::unordered_map<const Material*, MaterialEntry> materials_;
    std::unordered_map<std::string, TextureEntry> textures_;
    MaterialState default_;
    // Reused buffers: no allocation per frame once they have grown.
    std::vector<MeshVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<Vec3> skinPositions_, skinNormals_, smoothNormals_;
    size_t skinnedVertices_ = 0, skinnedThisFrame_ = 0;
};

}  // namespace engine
