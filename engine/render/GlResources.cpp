/*
 * Wraps vertex buffers, textures and offscreen framebuffers in classes that create their GL names
 * on first use and delete them when the object goes. A zero name marks an empty object, which the
 * deletes and several other methods test for. Meshes and textures keep their names when filled
 * again and hand them over when moved, while a RenderTarget is rebuilt for a new size. Binds
 * change context-wide state that often outlasts the method, so their order matters.
 */
#include "engine/render/GlResources.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

namespace engine {

uint32_t PackColor(const Color& c) {
    // Clamps first, so values beyond 0..1 cannot spill into a neighbouring byte, then adds 0.5 to
    // round: 0.5 becomes 128. The colour (1, 0.5, 0, 1) packs to 0xFF0080FF, which a little-endian
    // machine stores as the bytes FF 80 00 FF.
    auto byte = [](float v) {
        return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    return byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16) | (byte(c.a) << 24);
}

// ------------------------------------------------------------------ GpuMesh

GpuMesh::~GpuMesh() {
    Release();
}

// The member initialisers have already zeroed the names, so the Release inside the assignment
// finds nothing to delete.
GpuMesh::GpuMesh(GpuMesh&& o) noexcept {
    *this = std::move(o);
}

GpuMesh& GpuMesh::operator=(GpuMesh&& o) noexcept {
    if (this != &o) {
        Release();
        // Taking each name and leaving 0 keeps a single owner; otherwise the source's destructor
        // would delete the buffers this mesh now uses.
        vao_ = std::exchange(o.vao_, 0);
        vbo_ = std::exchange(o.vbo_, 0);
        ebo_ = std::exchange(o.ebo_, 0);
        vertexCount_ = std::exchange(o.vertexCount_, 0);
        indexCount_ = std::exchange(o.indexCount_, 0);
        dynamic_ = o.dynamic_;
    }
    return *this;
}

void GpuMesh::Release() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ebo_) glDeleteBuffers(1, &ebo_);
    vao_ = vbo_ = ebo_ = 0;
    vertexCount_ = indexCount_ = 0;
}

void CreateVertexArray(GLuint& vao, GLuint& vbo, GLuint& ebo) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ebo);
    // The vertex array must be bound before the index buffer, because GL records the index buffer
    // binding in the current vertex array. The GL_ARRAY_BUFFER binding is not recorded there; each
    // attribute captures it when its pointer is set.
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
}

void VertexAttribute(GLuint index, GLint count, GLenum type, bool normalized, GLsizei stride,
                     size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, count, type, normalized ? GL_TRUE : GL_FALSE, stride,
                          reinterpret_cast<void*>(offset));
}

void GpuMesh::Upload(std::span<const MeshVertex> vertices, std::span<const uint32_t> indices,
                     bool dynamic) {
    // The attribute layout is set once. Later uploads replace the storage behind the same buffer
    // names, so the layout stays good for any new vertex count.
    if (!vao_) {
        CreateVertexArray(vao_, vbo_, ebo_);
        const GLsizei stride = sizeof(MeshVertex);
        VertexAttribute(0, 3, GL_FLOAT, false, stride, offsetof(MeshVertex, position));
        VertexAttribute(1, 3, GL_FLOAT, false, stride, offsetof(MeshVertex, normal));
        VertexAttribute(2, 2, GL_FLOAT, false, stride, offsetof(MeshVertex, uv));
        VertexAttribute(3, 4, GL_UNSIGNED_BYTE, true, stride, offsetof(MeshVertex, rgba));
    } else {
        // Binding the vertex array brings its index buffer back, but the vertex buffer has to be
        // bound by hand for the glBufferData call below.
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    }
    dynamic_ = dynamic;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size_bytes()), vertices.data(),
                 dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size_bytes()),
                 indices.data(), GL_STATIC_DRAW);
    vertexCount_ = static_cast<uint32_t>(vertices.size());
    indexCount_ = static_cast<uint32_t>(indices.size());
    glBindVertexArray(0);
}

void GpuMesh::UpdateVertices(std::span<const MeshVertex> vertices) {
    // A mesh not yet uploaded, or a different vertex count, is ignored without an error. The
    // indices stay in use, so the count they refer to must not change.
    if (!vao_ || vertices.size() != vertexCount_) return;
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Orphan the old storage so the driver need not wait for draws using it.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size_bytes()), nullptr,
                 GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices.size_bytes()),
                    vertices.data());
}

void GpuMesh::Draw(uint32_t first, uint32_t count) const {
    if (!vao_ || indexCount_ == 0) return;
    if (first >= indexCount_) return;
    // Cuts the range to what the mesh holds: with 36 indices, first 30 and count 12 draw 6, and so
    // do first 30 and count 0. GL takes the start in bytes, here 30 * 4 = 120.
    if (count == 0 || first + count > indexCount_) count = indexCount_ - first;
    glBindVertexArray(vao_);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(first) * sizeof(uint32_t)));
}

// ------------------------------------------------------------------ GpuTexture

GpuTexture::~GpuTexture() {
    if (id_) glDeleteTextures(1, &id_);
}

GpuTexture::GpuTexture(GpuTexture&& o) noexcept {
    *this = std::move(o);
}

GpuTexture& GpuTexture::operator=(GpuTexture&& o) noexcept {
    if (this != &o) {
        if (id_) glDeleteTextures(1, &id_);
        id_ = std::exchange(o.id_, 0);
        width_ = o.width_;
        height_ = o.height_;
    }
    return *this;
}

void GpuTexture::UploadRgba(int width, int height, const uint8_t* pixels, bool repeat,
                            bool smooth) {
    if (!id_) glGenTextures(1, &id_);
    glBindTexture(GL_TEXTURE_2D, id_);
    // RGBA rows are a multiple of 4 bytes at any width, so this alignment expects no padding
    // between them.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (smooth) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else {
        // GL's default minifying filter reads mipmaps, and a texture without them would count as
        // incomplete, so the filter must be set here too.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    width_ = width;
    height_ = height;
}

void GpuTexture::CreateSingleChannel(int width, int height) {
    if (!id_) glGenTextures(1, &id_);
    glBindTexture(GL_TEXTURE_2D, id_);
    // Given a null pointer GL would leave the texels undefined, so real zeros are sent.
    std::vector<uint8_t> zero(static_cast<size_t>(width) * height, 0);
    // One-byte pixels make rows of any length. At alignment 4 GL would step 8 bytes for a row 5
    // wide and read the rows skewed. The default of 4 is put back afterwards.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, zero.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    width_ = width;
    height_ = height;
}

void GpuTexture::UpdateSingleChannel(int x, int y, int width, int height, const uint8_t* pixels) {
    if (!id_) return;
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RED, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

void GpuTexture::Bind(int unit) const {
    // The chosen unit stays active, so a later upload through this class binds its texture on that
    // unit and replaces what was there.
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, id_);
}

// ------------------------------------------------------------------ RenderTarget

RenderTarget::~RenderTarget() {
    Release();
}

void RenderTarget::Release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    fbo_ = color_ = depth_ = 0;
    width_ = height_ = 0;
}

int MaxRenderTargetSize() {
    GLint rb = 0, vp[2] = {0, 0};
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &rb);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, vp);
    // The picture must fit both the renderbuffer and the viewport in either direction, so the
    // smallest limit counts: 16384 against 32768 x 32768 gives 16384.
    return std::min<int>(rb, std::min(vp[0], vp[1]));
}

bool RenderTarget::Create(int width, int height, std::string& error) {
    // A target of the same size is reused with its old contents. Otherwise the old one is released
    // before the new size is checked, so a failed call leaves the target empty with size 0 x 0.
    if (fbo_ && width == width_ && height == height_) return true;
    Release();
    int limit = MaxRenderTargetSize();
    if (width <= 0 || height <= 0 || width > limit || height > limit) {
        error = "an offscreen picture of " + std::to_string(width) + " x " +
                std::to_string(height) + " pixels is beyond this GPU's limit of " +
                std::to_string(limit);
        return false;
    }
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Goes back to the default framebuffer on success as well as failure, so Bind must be called
    // before drawing into the target.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE || glGetError() == GL_OUT_OF_MEMORY) {
        error = "the offscreen target of " + std::to_string(width) + " x " +
                std::to_string(height) + " pixels could not be made";
        Release();
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

void RenderTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
}

void RenderTarget::ReadPixels(std::vector<uint8_t>& out) const {
    // Before a successful Create both sizes are 0 and out ends up empty. The target's framebuffer
    // stays bound after the read.
    const size_t row = static_cast<size_t>(width_) * 4;
    out.resize(row * static_cast<size_t>(height_));
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    // The screen is opaque whatever was blended into it.
    for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;
    // GL rows run bottom-up; images top-down.
    std::vector<uint8_t> tmp(row);
    // Swaps rows from the outside in. With 5 rows, 0 trades with 4 and 1 with 3, while the middle
    // row stays put.
    for (int y = 0; y < height_ / 2; ++y) {
        uint8_t* a = out.data() + static_cast<size_t>(y) * row;
        uint8_t* b = out.data() + static_cast<size_t>(height_ - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

}  // namespace engine
