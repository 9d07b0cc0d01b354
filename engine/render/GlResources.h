#pragma once
// Small owners of OpenGL objects: meshes in vertex/index buffers, textures
// and offscreen render targets. Each frees its objects when it goes; all of
// them need the context current while they live.

#include <epoxy/gl.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

/// Makes a vertex array with its vertex and index buffers and leaves all
/// three bound, ready for the attribute layout.
void CreateVertexArray(GLuint& vao, GLuint& vbo, GLuint& ebo);
/// Turns on attribute `index`: `count` values of `type` at `offset` bytes
/// into a vertex of `stride` bytes (bytes as 0..1 when `normalized`).
void VertexAttribute(GLuint index, GLint count, GLenum type, bool normalized, GLsizei stride,
                     size_t offset);

/// One vertex of a lit mesh, as the GPU reads it.
struct MeshVertex {
    Vec3 position{0};
    Vec3 normal{0, 1, 0};
    Vec2 uv{0};
    uint32_t rgba = 0xFFFFFFFFu;  ///< vertex colour, bytes r, g, b, a
};

/// One vertex of a sprite, a glyph or a particle quad.
struct SpriteVertex {
    Vec3 position{0};
    Vec2 uv{0};
    uint32_t rgba = 0xFFFFFFFFu;  ///< bytes r, g, b, a in memory order
};

/// A colour as the bytes SpriteVertex carries.
uint32_t PackColor(const Color& c);

class GpuMesh {
public:
    GpuMesh() = default;
    ~GpuMesh();
    GpuMesh(GpuMesh&& o) noexcept;
    GpuMesh& operator=(GpuMesh&& o) noexcept;
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    /// Replaces vertices and triangle indices. `dynamic` hints that the
    /// vertices will be rewritten often (skinned meshes).
    void Upload(std::span<const MeshVertex> vertices, std::span<const uint32_t> indices,
                bool dynamic);
    /// Rewrites the vertices only; the count must match the last Upload.
    void UpdateVertices(std::span<const MeshVertex> vertices);
    /// Draws `count` indices from `first` (all when count is 0).
    void Draw(uint32_t first = 0, uint32_t count = 0) const;

    bool valid() const { return vao_ != 0; }
    uint32_t vertexCount() const { return vertexCount_; }
    uint32_t indexCount() const { return indexCount_; }

private:
    void Release();
    GLuint vao_ = 0, vbo_ = 0, ebo_ = 0;
    uint32_t vertexCount_ = 0, indexCount_ = 0;
    bool dynamic_ = false;
};

class GpuTexture {
public:
    GpuTexture() = default;
    ~GpuTexture();
    GpuTexture(GpuTexture&& o) noexcept;
    GpuTexture& operator=(GpuTexture&& o) noexcept;
    GpuTexture(const GpuTexture&) = delete;
    GpuTexture& operator=(const GpuTexture&) = delete;

    /// An RGBA texture from rows bottom-up, 4 bytes a pixel. `repeat` wraps
    /// coordinates (scrolling materials need it), `smooth` filters linearly
    /// with mipmaps.
    void UploadRgba(int width, int height, const uint8_t* pixels, bool repeat, bool smooth);
    /// A one-channel texture (glyph distances), left empty.
    void CreateSingleChannel(int width, int height);
    void UpdateSingleChannel(int x, int y, int width, int height, const uint8_t* pixels);
    void Bind(int unit) const;

    bool valid() const { return id_ != 0; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    GLuint id_ = 0;
    int width_ = 0, height_ = 0;
};

/// An offscreen colour + depth target, read back with ReadPixels.
class RenderTarget {
public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    /// False with `error` when the driver refuses the size or the format.
    bool Create(int width, int height, std::string& error);
    void Bind() const;
    /// RGBA rows, top row first (image order), into `out`; alpha is always
    /// opaque, as on the screen.
    void ReadPixels(std::vector<uint8_t>& out) const;
    int width() const { return width_; }
    int height() const { return height_; }

private:
    void Release();
    GLuint fbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};

/// The largest render target side the driver allows.
int MaxRenderTargetSize();

}  // namespace engine
