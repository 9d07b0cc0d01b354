#pragma once
// Font: a TrueType face rasterised with stb_truetype into a signed-distance
// glyph atlas, so one atlas draws crisp text at any size (and in captures at
// several times the screen resolution). Glyphs are baked when first asked
// for; the atlas lives on the CPU and the renderer uploads what changed.
//
//   Font font;
//   if (!font.Load(Font::DefaultPath(), error)) ...
//   font.Layout("Score: 10", 24, {.x = 10, .y = 700}, [](const Font::Quad& q) {...});

#include <cstdint>
#include <type_traits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

class Font {
public:
    /// Pixel height glyphs are baked at; drawing at other sizes scales them.
    static constexpr float kBakeSize = 32.0f;
    static constexpr int kAtlasSize = 1024;

    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// The DejaVu Sans face of the fonts-dejavu-core package, or "" when no
    /// candidate file exists. GAME_FONT overrides it.
    static std::string DefaultPath();
    /// Reads a .ttf file; false with `error` when it is missing or not a font.
    bool Load(const std::string& path, std::string& error);
    bool loaded() const;

    struct Glyph {
        // Quad corners relative to the pen on the baseline, y up, in baked
        // pixels; texture rectangle in 0..1 (v grows downward in the atlas).
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        float advance = 0;
        int index = 0;  ///< the face's glyph number (0: missing)
        bool visible = false;  ///< false for blanks and glyphs the atlas had no room for
    };
    /// The glyph of a code point (the face's missing-glyph box if it lacks
    /// one), baked on first use.
    const Glyph& GetGlyph(uint32_t codepoint);

    /// Line metrics at `size` pixels.
    float Ascent(float size) const;
    float Descent(float size) const;  ///< negative: below the baseline
    float LineHeight(float size) const;
    /// Width of one line (no breaks considered) at `size` pixels.
    float MeasureLine(std::string_view utf8, float size);

    struct Box {
        float x = 0, y = 0;  ///< bottom-left corner, pixels, y up
        float width = 0;     ///< 0: no wrapping and alignment about x
        float height = 0;    ///< 0: the first baseline sits at y - ascent (top at y)
        TextAlign align = TextAlign::Left;
        TextVAlign valign = TextVAlign::Top;
    };
    /// One positioned glyph, in screen pixels (y up).
    struct Quad {
        float x0, y0, x1, y1;
        float u0, v0, u1, v1;
    };
    /// Lays out text at `size` pixels in `box`: '\n' breaks lines, and with a
    /// width words wrap to it. Calls `emit(const Quad&)` for every visible
    /// glyph. Returns the number of lines.
    template <class F>
    int Layout(std::string_view utf8, float size, const Box& box, F&& emit) {
        // Through a plain function pointer: no std::function to build per call.
        auto thunk = [](void* f, const Quad& q) { (*static_cast<std::remove_reference_t<F>*>(f))(q); };
        return LayoutWith(utf8, size, box, thunk, &emit);
    }

    // ---- the atlas, for the renderer
    const std::vector<uint8_t>& atlas() const { return atlas_; }
    /// Rows [dirtyTop, dirtyBottom) changed since ClearDirty.
    bool dirty() const { return dirtyBottom_ > dirtyTop_; }
    int dirtyTop() const { return dirtyTop_; }
    int dirtyBottom() const { return dirtyBottom_; }
    void ClearDirty() {
        dirtyTop_ = kAtlasSize;
        dirtyBottom_ = 0;
    }

private:
    struct Face;
    int LayoutWith(std::string_view utf8, float size, const Box& box,
                   void (*emit)(void*, const Quad&), void* context);
    Glyph Bake(uint32_t codepoint);
    void WrapLines(std::string_view text, float size, float width,
                   std::vector<std::pair<size_t, size_t>>& lines);

    std::unique_ptr<Face> face_;
    std::unordered_map<uint32_t, Glyph> glyphs_;
    std::vector<uint8_t> atlas_;
    int penX_ = 1, penY_ = 1, rowHeight_ = 0;
    bool full_ = false;
    int dirtyTop_ = kAtlasSize, dirtyBottom_ = 0;
    std::vector<std::pair<size_t, size_t>> lines_;  // reused by Layout
};

/// Decodes the code point at `i` and moves `i` past it; malformed bytes
/// read as U+FFFD one byte at a time.
uint32_t DecodeUtf8(std::string_view s, size_t& i);

}  // namespace engine
