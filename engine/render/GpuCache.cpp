/*
 * Turns scene meshes, skinned renderers and materials into GPU copies, one map per kind, keyed by
 * the source's address. A lookup stamps the entry with frame_, then compares the stored revision
 * and tests that the source is still alive before it reuses the copy. Otherwise it rebuilds
 * through the shared buffers vertices_ and indices_, which each rebuild overwrites. Materials pull
 * in their textures, which are keyed by content so that equal ones are shared. Pointers handed out
 * during a frame must be used before EndFrame(), which moves the frame counter on and now and then
 * erases stale entries.
 */
#include "engine/render/GpuCache.h"

#include <algorithm>
#include <cstdio>

#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/animation/SkinnedMeshRenderer.h"
#include "engine/data/ContentPath.h"
#include "engine/render/RgbaImage.h"

namespace engine {

namespace {

/// Copies unused this many frames are dropped (their sources may return).
constexpr uint64_t kKeepUnused = 600;

/// Smooth normals (area weighted) for meshes that come without.
void SmoothNormals(const Mesh& m, const Vec3* positions, std::vector<Vec3>& out) {
    // `positions` must hold as many entries as m.positions; it may be a posed copy, while the
    // triangles still come from the mesh.
    out.assign(m.positions.size(), Vec3(0));
    const size_t n = out.size();
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
        if (a >= n || b >= n || c >= n) continue;
        // The cross product is left unnormalised: its length is twice the triangle's area, so
        // large faces weigh more in the sum.
        Vec3 face = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        out[a] += face;
        out[b] += face;
        out[c] += face;
    }
    for (Vec3& v : out) {
        // A vertex that no triangle uses, or whose faces cancel out, has no direction of its own
        // and gets up, so the shader does not receive a zero normal.
        v = math::Normalized(v);
        if (v == Vec3(0)) v = math::kUp;
    }
}

/// Indices with every entry inside the vertex list: a bad index in content
/// must not reach the GPU.
void CheckedIndices(const Mesh& m, std::vector<uint32_t>& out) {
    out.clear();
    const uint32_t n = static_cast<uint32_t>(m.positions.size());
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
        if (a >= n || b >= n || c >= n) {
            // Keep the triangle count (sub-mesh ranges stay right) with a
            // degenerate triangle that draws nothing.
            a = b = c = 0;
        }
        out.push_back(a);
        out.push_back(b);
        out.push_back(c);
    }
}

}  // namespace

// Fills vertices_ with one record per mesh vertex. The buffer is shared by GetMesh() and
// GetSkinned(), so the result must be uploaded before the next call. With null normals they are
// computed from the positions passed in, so a skinned mesh gets normals that fit its pose.
void GpuCache::Interleave(const Mesh& m, const Vec3* positions, const Vec3* normals) {
    const size_t n = m.positions.size();
    if (!normals) {
        SmoothNormals(m, positions, smoothNormals_);
        normals = smoothNormals_.data();
    }
    // An attribute list counts when it has one entry per vertex; otherwise it is ignored as a
    // whole, giving uv (0, 0) or opaque white.
    const bool uvs = m.uvs.size() == n, colors = m.colors.size() == n;
    vertices_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        MeshVertex& v = vertices_[i];
        v.position = positions[i];
        v.normal = normals[i];
        v.uv = uvs ? m.uvs[i] : Vec2(0);
        v.rgba = colors ? PackColor(m.colors[i]) : 0xFFFFFFFFu;
    }
}

const GpuMesh* GpuCache::GetMesh(const std::shared_ptr<Mesh>& mesh) {
    if (!mesh || mesh->positions.empty() || mesh->indices.size() < 3) return nullptr;
    // A first lookup creates an empty entry here. The reference stays good while other meshes are
    // added, since unordered_map does not move its elements.
    MeshEntry& e = meshes_[mesh.get()];
    e.lastUsed = frame_;
    // An expired source at this address is an older mesh: upload afresh.
    if (e.gpu.valid() && e.revision == mesh->revision && !e.source.expired()) return &e.gpu;
    const Mesh& m = *mesh;
    const bool hasNormals = m.normals.size() == m.positions.size();
    Interleave(m, m.positions.data(), hasNormals ? m.normals.data() : nullptr);
    CheckedIndices(m, indices_);
    e.gpu.Upload(vertices_, indices_, false);
    // Revision and source are stored together: the next call needs both to match before it skips
    // the upload.
    e.revision = m.revision;
    e.source = mesh;
    return &e.gpu;
}

const GpuMesh* GpuCache::GetSkinned(const SkinnedMeshRenderer& r, const Color* subMeshColors,
                                    size_t colorCount) {
    const std::shared_ptr<Mesh>& mesh = r.sharedMesh();
    if (!mesh || mesh->positions.empty() || mesh->indices.size() < 3) return nullptr;
    SkinEntry& e = skins_[&r];
    if (!e.owner) {
        // A new renderer, or a destroyed one's address reused.
        e = SkinEntry{};
        e.owner = Ref<Object>(const_cast<SkinnedMeshRenderer*>(&r));
    }
    e.lastUsed = frame_;
    // Baked and plain vertices share one buffer per renderer, so the mode is part of the test for
    // reuse within a frame.
    const bool baked = subMeshColors != nullptr;
    if (e.posedFrame == frame_ && e.posedBaked == baked && e.mesh == mesh.get() &&
        e.revision == mesh->revision)
        return &e.gpu;  // already posed this frame (a capture draws the frame again)
    const Mesh& m = *mesh;
    r.SkinWorld(skinPositions_, skinNormals_);
    // A pose that does not match the vertex count would make Interleave() read past its end.
    if (skinPositions_.size() != m.positions.size()) return nullptr;
    const bool hasNormals = skinNormals_.size() == skinPositions_.size();
    Interleave(m, skinPositions_.data(), hasNormals ? skinNormals_.data() : nullptr);
    if (baked) {
        if (e.subMeshRevision != m.revision || e.vertexSubMesh.size() != m.positions.size()) {
            // The table is kept between frames, as it depends on the mesh and not on the pose.
            // Vertices start in no sub-mesh (-1), and one shared by several takes the last that
            // uses it.
            e.vertexSubMesh.assign(m.positions.size(), -1);
            for (size_t k = 0; k < m.subMeshes.size(); ++k) {
                const SubMesh& sm = m.subMeshes[k];
                // The sum is done in size_t and cut to the index list, so an overlong range cannot
                // read past it: start 90, count 30 with 100 indices ends at 100.
                const size_t end = std::min<size_t>(m.indices.size(), size_t{sm.indexStart} + sm.indexCount);
                for (size_t i = sm.indexStart; i < end; ++i)
                    if (m.indices[i] < e.vertexSubMesh.size())
                        e.vertexSubMesh[m.indices[i]] = static_cast<int32_t>(k);
            }
            e.subMeshRevision = m.revision;
        }
        const bool colors = m.colors.size() == m.positions.size();
        for (size_t v = 0; v < vertices_.size(); ++v) {
            int32_t k = e.vertexSubMesh[v];
            // Vertices in no sub-mesh, or in one beyond colorCount, fall back to a default Color.
            // The mesh's own vertex colours, if complete, are multiplied in.
            Color c = k >= 0 && static_cast<size_t>(k) < colorCount ? subMeshColors[k] : Color{};
            if (colors) c = Color{c.r * m.colors[v].r, c.g * m.colors[v].g, c.b * m.colors[v].b, c.a * m.colors[v].a};
            vertices_[v].rgba = PackColor(c);
        }
    }
    if (!e.gpu.valid() || e.mesh != mesh.get() || e.revision != m.revision ||
        e.gpu.vertexCount() != vertices_.size()) {
        // Indices are sent again when the mesh, its revision or the vertex count changed; in other
        // frames just the vertices are replaced.
        CheckedIndices(m, indices_);
        e.gpu.Upload(vertices_, indices_, true);
        e.mesh = mesh.get();
        e.revision = m.revision;
    } else {
        e.gpu.UpdateVertices(vertices_);
    }
    e.posedFrame = frame_;
    e.posedBaked = baked;
    skinnedThisFrame_ += vertices_.size();
    return &e.gpu;
}

const MaterialState& GpuCache::GetMaterial(const std::shared_ptr<Material>& material) {
    if (!material) return default_;
    MaterialEntry& e = materials_[material.get()];
    e.lastUsed = frame_;
    // A new entry has an empty source, which counts as expired, so it is filled even if the
    // material's revision is 0.
    if (e.revision == material->revision && !e.source.expired()) return e.state;
    const Material& m = *material;
    MaterialState s;
    s.color = m.color;
    s.texture = GetTexture(m.mainTexture());
    Vec2 scale = m.GetTextureScale(Material::kMainTex), offset = m.mainTextureOffset();
    s.uvTransform = Vec4(scale, offset);
    // Alpha just below 1 still counts as opaque, which keeps rounding from moving a solid material
    // to the transparent list; 0.99 is transparent.
    s.transparent = m.color.a < 0.999f || m.shader == "Transparent";
    e.state = s;
    e.revision = m.revision;
    e.source = material;
    return e.state;
}

const GpuTexture* GpuCache::GetTexture(const Texture& t) {
    if (t.empty()) return nullptr;
    // The key is only built when a material changes, not every frame.
    std::string key;
    if (!t.path.empty()) {
        key = "file:" + t.path;
    } else {
        char params[192];
        // Every parameter goes into the key, so equal patterns share one texture. White and black,
        // size 64, 8 cells and seed 3 give ":1,1,1,1:0,0,0,1:64:8:3" after the pattern's name.
        std::snprintf(params, sizeof params, ":%g,%g,%g,%g:%g,%g,%g,%g:%d:%g:%u", t.colorA.r,
                      t.colorA.g, t.colorA.b, t.colorA.a, t.colorB.r, t.colorB.g, t.colorB.b,
                      t.colorB.a, t.size, t.cells, t.seed);
        key = "gen:" + t.procedural + params;
    }
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second.ok ? &it->second.gpu : nullptr;
    // The entry is added before loading, with ok false. A failure is thereby remembered: it warns
    // once and later lookups return null without reading the file again.
    TextureEntry& e = textures_[key];
    if (!t.path.empty()) {
        RgbaImage image;
        std::string error;
        bool read = false;
        // An exception from the reader ends in the same warning as a failed decode, so a missing
        // file costs its texture and not the frame.
        try {
            // Through the content reader: only regular files inside the
            // content folder, of a bounded size.
            read = DecodeImage(ReadContentFile(contentRoot_, t.path), t.path, image, error);
        } catch (const std::exception& ex) {
            error = ex.what();
        }
        if (!read) {
            std::fprintf(stderr, "warning: texture %s not shown: %s\n", t.path.c_str(),
                         error.c_str());
            return nullptr;
        }
        // Files run top row first; GL textures bottom row first.
        const size_t row = static_cast<size_t>(image.width) * 4;
        // With 3 rows, row 0 of the copy comes from row 2 of the image.
        std::vector<uint8_t> flipped(image.rgba.size());
        for (int y = 0; y < image.height; ++y)
            std::copy_n(image.rgba.data() + static_cast<size_t>(image.height - 1 - y) * row, row,
                        flipped.data() + static_cast<size_t>(y) * row);
        e.gpu.UploadRgba(image.width, image.height, flipped.data(), true, true);
    } else {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        if (!GenerateTexture(t, rgba, w, h)) {
            std::fprintf(stderr, "warning: texture pattern \"%s\" is unknown\n",
                         t.procedural.c_str());
            return nullptr;
        }
        e.gpu.UploadRgba(w, h, rgba.data(), true, true);
    }
    e.ok = true;
    return &e.gpu;
}

// Advancing frame_ is what makes GetSkinned() pose again. The sweep runs each 60th frame: a copy
// last used at frame 100 survives the one at 660 (560 frames unused) and goes at 720 (620).
// textures_ is not swept, so the texture pointers held in material states stay valid.
void GpuCache::EndFrame() {
    skinnedVertices_ = skinnedThisFrame_;
    skinnedThisFrame_ = 0;
    ++frame_;
    if (frame_ % 60 != 0) return;
    auto stale = [&](uint64_t lastUsed) { return frame_ - lastUsed > kKeepUnused; };
    std::erase_if(meshes_, [&](auto& kv) { return kv.second.source.expired() || stale(kv.second.lastUsed); });
    std::erase_if(skins_, [&](auto& kv) { return !kv.second.owner || stale(kv.second.lastUsed); });
    std::erase_if(materials_, [&](auto& kv) {
        return kv.second.source.expired() || stale(kv.second.lastUsed);
    });
}

}  // namespace engine
