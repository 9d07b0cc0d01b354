#pragma once
// SpriteBatch: textured, coloured quads and triangles gathered on the CPU
// and drawn in the order they were added, one draw call per run that shares
// a texture and mode. The user interface, text and particle billboards all
// go through it. Painter2D puts rectangles, images and text into a batch.

#include <epoxy/gl.h>

#include <string_view>
#include <vector>

#include "engine/render/Font.h"
#include "engine/render/GlResources.h"

namespace engine {

class ShaderProgram;

/// How the sprite shader reads a quad's texture.
enum class SpriteMode : int {
    Plain = 0,     ///< texture times colour
    Text = 1,      ///< a glyph distance field
    Particle = 2,  ///< a soft round dot, no texture
};

class SpriteBatch {
public:
    SpriteBatch() = default;
    ~SpriteBatch();
    SpriteBatch(const SpriteBatch&) = delete;
    SpriteBatch& operator=(const SpriteBatch&) = delete;

    void Clear();
    /// Corners bottom-left, bottom-right, top-right, top-left.
    void Quad(const GpuTexture* texture, SpriteMode mode, const SpriteVertex* corners);
    /// `count` vertices, three a triangle.
    void Triangles(const GpuTexture* texture, SpriteMode mode, const SpriteVertex* vertices,
                   size_t count);
    bool empty() const { return runs_.empty(); }
    size_t triangleCount() const { return indices_.size() / 3; }

    /// Sends the quads to the GPU (once a frame, before any Draw).
    void Upload();
    /// Draws everything uploaded with `matrix` (pixels or world to clip).
    /// Returns the number of draw calls.
    int Draw(const ShaderProgram& program, const Mat4& matrix) const;

private:
    struct Run {
        const GpuTexture* texture;
        SpriteMode mode;
        uint32_t firstIndex;
        uint32_t indexCount;
    };
    Run& RunFor(const GpuTexture* texture, SpriteMode mode);
    std::vector<SpriteVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<Run> runs_;
    GLuint vao_ = 0, vbo_ = 0, ebo_ = 0;
    bool uploaded_ = false;
};

/// Draws 2D shapes into a batch in screen pixels (origin bottom-left, y up).
class Painter2D {
public:
    /// `fontTexture` is the GPU copy of the font's atlas; `white` a 1x1
    /// white texture for plain rectangles.
    Painter2D(SpriteBatch& batch, Font* font, const GpuTexture* fontTexture,
              const GpuTexture* white)
        : batch_(batch), font_(font), white_(white), fontTexture_(fontTexture) {}

    void Rect(float x, float y, float w, float h, const Color& c);
    /// A rectangle outline `thickness` pixels wide, inside the rectangle.
    void Frame(float x, float y, float w, float h, float thickness, const Color& c);
    /// An image with texture coordinates (u0, v0) at the bottom-left corner
    /// and (u1, v1) at the top-right.
    void Textured(float x, float y, float w, float h, const GpuTexture* texture, const Vec4& uv,
               const Color& c);
    /// Any four-cornered shape (bottom-left, bottom-right, top-right,
    /// top-left) with its texture coordinates.
    void Quad(const Vec2* corners, const Vec2* uvs, const GpuTexture* texture, const Color& c);
    /// Text in a box (see Font::Layout); returns its line count.
    int Text(std::string_view utf8, float size, const Font::Box& box, const Color& c);
    float MeasureLine(std::string_view utf8, float size) {
        return font_ ? font_->MeasureLine(utf8, size) : 0.0f;
    }
    Font* font() const { return font_; }

private:
    SpriteBatch& batch_;
    Font* font_;
    const GpuTexture* white_;
    const GpuTexture* fontTexture_;
};

}  // namespace engine
