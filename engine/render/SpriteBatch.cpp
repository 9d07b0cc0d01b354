#include "engine/render/SpriteBatch.h"

#include <cstddef>

#include "engine/render/GlShader.h"

namespace engine {

SpriteBatch::~SpriteBatch() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ebo_) glDeleteBuffers(1, &ebo_);
}

void SpriteBatch::Clear() {
    vertices_.clear();
    runs_.clear();
}

void SpriteBatch::Quad(const GpuTexture* texture, SpriteMode mode, const SpriteVertex* corners) {
    uint32_t index = static_cast<uint32_t>(vertices_.size() / 4);
    if (runs_.empty() || runs_.back().texture != texture || runs_.back().mode != mode)
        runs_.push_back(Run{texture, mode, index, 0});
    ++runs_.back().quads;
    vertices_.insert(vertices_.end(), corners, corners + 4);
}

void SpriteBatch::Upload() {
    if (!vao_) {
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ebo_);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
        const GLsizei stride = sizeof(SpriteVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(SpriteVertex, position)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(SpriteVertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(SpriteVertex, rgba)));
    }
    glBindVertexArray(vao_);
    const size_t quads = vertices_.size() / 4;
    if (quads > indexQuads_) {
        // The index buffer only ever grows: the same two triangles a quad.
        size_t want = std::max<size_t>(quads, indexQuads_ * 2);
        want = std::max<size_t>(want, 256);
        indexScratch_.resize(want * 6);
        for (size_t q = 0; q < want; ++q) {
            uint32_t b = static_cast<uint32_t>(q * 4);
            uint32_t* o = &indexScratch_[q * 6];
            o[0] = b;
            o[1] = b + 1;
            o[2] = b + 2;
            o[3] = b;
            o[4] = b + 2;
            o[5] = b + 3;
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(indexScratch_.size() * sizeof(uint32_t)),
                     indexScratch_.data(), GL_STATIC_DRAW);
        indexQuads_ = want;
    }
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(SpriteVertex)),
                 vertices_.empty() ? nullptr : vertices_.data(), GL_STREAM_DRAW);
    uploadedQuads_ = quads;
    glBindVertexArray(0);
}

int SpriteBatch::Draw(const ShaderProgram& program, const Mat4& matrix) const {
    if (runs_.empty() || !vao_ || uploadedQuads_ != vertices_.size() / 4) return 0;
    program.Use();
    glUniformMatrix4fv(program.Uniform("uMatrix"), 1, GL_FALSE, &matrix[0][0]);
    glUniform1i(program.Uniform("uTexture"), 0);
    const GLint mode = program.Uniform("uMode");
    glBindVertexArray(vao_);
    int calls = 0;
    for (const Run& r : runs_) {
        if (r.texture) r.texture->Bind(0);
        glUniform1i(mode, static_cast<int>(r.mode));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(r.quads * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(r.firstQuad) * 6 *
                                               sizeof(uint32_t)));
        ++calls;
    }
    glBindVertexArray(0);
    return calls;
}

// ------------------------------------------------------------------ Painter2D

void Painter2D::Rect(float x, float y, float w, float h, const Color& c) {
    Textured(x, y, w, h, white_, Vec4(0, 0, 1, 1), c);
}

void Painter2D::Frame(float x, float y, float w, float h, float t, const Color& c) {
    Rect(x, y, w, t, c);
    Rect(x, y + h - t, w, t, c);
    Rect(x, y + t, t, h - 2 * t, c);
    Rect(x + w - t, y + t, t, h - 2 * t, c);
}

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
    batch_.Quad(texture ? texture : white_, SpriteMode::Plain, v);
}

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
