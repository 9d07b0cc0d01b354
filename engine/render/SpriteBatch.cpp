/*
 * Gathers quads and triangles into shared vertex and index arrays, split into runs of equal
 * texture and mode, then draws each run with one call. Painter2D turns rectangles, images and text
 * into such quads. The order is Clear, add shapes, Upload, Draw; adding or clearing afterwards
 * makes Draw do nothing until the next Upload. Textures are held as plain pointers, so they must
 * outlive the last Draw that uses them.
 */
#include "engine/render/SpriteBatch.h"

#include <cstddef>

#include "engine/render/GlResources.h"
#include "engine/render/GlShader.h"

namespace engine {

// A batch that was never uploaded has zero handles and makes no GL calls here; otherwise the GL
// context must still be current.
SpriteBatch::~SpriteBatch() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ebo_) glDeleteBuffers(1, &ebo_);
}

void SpriteBatch::Clear() {
    vertices_.clear();
    indices_.clear();
    runs_.clear();
    uploaded_ = false;
}

SpriteBatch::Run& SpriteBatch::RunFor(const GpuTexture* texture, SpriteMode mode) {
    // Only the last run can be extended, because reusing an earlier one would break the drawing
    // order. Textures A, B, A therefore give three runs.
    if (runs_.empty() || runs_.back().texture != texture || runs_.back().mode != mode)
        runs_.push_back(Run{texture, mode, static_cast<uint32_t>(indices_.size()), 0});
    uploaded_ = false;
    return runs_.back();
}

void SpriteBatch::Quad(const GpuTexture* texture, SpriteMode mode, const SpriteVertex* corners) {
    // Must come before the indices are added, since a new run takes the current index count as its
    // start.
    Run& run = RunFor(texture, mode);
    const uint32_t b = static_cast<uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), corners, corners + 4);
    // Two triangles share the diagonal from corner 0 to corner 2. For the second quad b is 4,
    // giving 4, 5, 6 and 4, 6, 7.
    const uint32_t quad[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
    indices_.insert(indices_.end(), quad, quad + 6);
    run.indexCount += 6;
}

void SpriteBatch::Triangles(const GpuTexture* texture, SpriteMode mode,
                            const SpriteVertex* vertices, size_t count) {
    // Drops an incomplete last triangle: 8 vertices become 6. Leaving at zero before RunFor avoids
    // an empty run.
    count -= count % 3;
    if (count == 0) return;
    Run& run = RunFor(texture, mode);
    const uint32_t b = static_cast<uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices, vertices + count);
    for (uint32_t i = 0; i < count; ++i) indices_.push_back(b + i);
    run.indexCount += static_cast<uint32_t>(count);
}

void SpriteBatch::Upload() {
    // GL objects are made on the first upload, so a batch can be constructed before a context
    // exists. The vertex array remembers the attribute layout, so it is set once.
    if (!vao_) {
        CreateVertexArray(vao_, vbo_, ebo_);
        const GLsizei stride = sizeof(SpriteVertex);
        VertexAttribute(0, 3, GL_FLOAT, false, stride, offsetof(SpriteVertex, position));
        VertexAttribute(2, 2, GL_FLOAT, false, stride, offsetof(SpriteVertex, uv));
        VertexAttribute(3, 4, GL_UNSIGNED_BYTE, true, stride, offsetof(SpriteVertex, rgba));
    }
    // The index buffer binding belongs to the vertex array, so this must be bound before the index
    // upload. The GL_ARRAY_BUFFER binding does not, hence the separate bind.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(SpriteVertex)),
                 vertices_.empty() ? nullptr : vertices_.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices_.size() * sizeof(uint32_t)),
                 indices_.empty() ? nullptr : indices_.data(), GL_STREAM_DRAW);
    glBindVertexArray(0);
    uploaded_ = true;
}

int SpriteBatch::Draw(const ShaderProgram& program, const Mat4& matrix) const {
    if (runs_.empty() || !vao_ || !uploaded_) return 0;
    program.Use();
    glUniformMatrix4fv(program.Uniform("uMatrix"), 1, GL_FALSE, &matrix[0][0]);
    glUniform1i(program.Uniform("uTexture"), 0);
    const GLint mode = program.Uniform("uMode");
    glBindVertexArray(vao_);
    int calls = 0;
    for (const Run& r : runs_) {
        if (r.indexCount == 0) continue;
        // With a null texture the previous binding stays, which is harmless for Particle mode
        // because its colour ignores the sample.
        if (r.texture) r.texture->Bind(0);
        glUniform1i(mode, static_cast<int>(r.mode));
        // The last argument is an offset in bytes, not indices: firstIndex 6 becomes 24.
        glDrawElements(
            GL_TRIANGLES, static_cast<GLsizei>(r.indexCount), GL_UNSIGNED_INT,
            reinterpret_cast<void*>(static_cast<uintptr_t>(r.firstIndex) * sizeof(uint32_t)));
        ++calls;
    }
    glBindVertexArray(0);
    return calls;
}

// ------------------------------------------------------------------ Painter2D

void Painter2D::Rect(float x, float y, float w, float h, const Color& c) {
    Textured(x, y, w, h, white_, Vec4(0, 0, 1, 1), c);
}

// The side strips leave out the top and bottom ones, so a translucent colour isn't blended twice
// at the corners. With h = 20 and t = 2 they are 16 high.
void Painter2D::Frame(float x, float y, float w, float h, float t, const Color& c) {
    Rect(x, y, w, t, c);
    Rect(x, y + h - t, w, t, c);
    Rect(x, y + t, t, h - 2 * t, c);
    Rect(x + w - t, y + t, t, h - 2 * t, c);
}

// `uv` packs u0, v0, u1, v1 into x, y, z, w.
void Painter2D::Textured(float x, float y, float w, float h, const GpuTexture* texture,
                         const Vec4& uv, const Color& c) {
    const Vec2 corners[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    const Vec2 uvs[4] = {{uv.x, uv.y}, {uv.z, uv.y}, {uv.z, uv.w}, {uv.x, uv.w}};
    Quad(corners, uvs, texture, c);
}

void Painter2D::Quad(const Vec2* corners, const Vec2* uvs, const GpuTexture* texture,
                     const Color& c) {
    uint32_t rgba = PackColor(c);
    SpriteVertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = SpriteVertex{Vec3(corners[i], 0.0f), uvs[i], rgba};
    // A null texture becomes the white one, so the shape shows its plain colour.
    batch_.Quad(texture ? texture : white_, SpriteMode::Plain, v);
}

// Without a loaded font and its texture nothing is added and the line count is 0. Otherwise Layout
// hands each glyph's quad to the lambda.
int Painter2D::Text(std::string_view utf8, float size, const Font::Box& box, const Color& c) {
    if (!font_ || !font_->loaded() || !fontTexture_) return 0;
    uint32_t rgba = PackColor(c);
    return font_->Layout(utf8, size, box, [&](const Font::Quad& q) {
        SpriteVertex v[4] = {
            {Vec3(q.x0, q.y0, 0), Vec2(q.u0, q.v0), rgba},
            {Vec3(q.x1, q.y0, 0), Vec2(q.u1, q.v0), rgba},
            {Vec3(q.x1, q.y1, 0), Vec2(q.u1, q.v1), rgba},
            {Vec3(q.x0, q.y1, 0), Vec2(q.u0, q.v1), rgba},
        };
        batch_.Quad(fontTexture_, SpriteMode::Text, v);
    });
}

}  // namespace engine
