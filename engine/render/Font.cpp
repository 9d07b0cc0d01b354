/*
 * Loads a TrueType face, bakes its glyphs as distance fields into one atlas and places text with
 * them. Load resets the atlas and must succeed before text can be drawn; after that GetGlyph bakes
 * what is missing, so even measuring can change the atlas and its dirty rows. Layout wraps the
 * text into byte ranges, measures each line to align it, then walks it again to emit quads. Glyph
 * boxes and advances are stored in baked pixels and scaled by size / kBakeSize, while kerning
 * comes from the face in font units and needs bakeScale as well.
 */
#include "engine/render/Font.h"

#include <stb_truetype.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace engine {

namespace {
// Distance field shape: 6 pixels of falloff around the outline, the outline
// itself at the middle value.
constexpr int kPadding = 6;
constexpr unsigned char kOnEdge = 128;
// About 21.3 levels per pixel: 3 pixels outside the outline reads 128 - 64 = 64, and 6 pixels
// outside reaches 0.
constexpr float kDistanceScale = 128.0f / kPadding;
}  // namespace

// `info` keeps pointers into `data`, so the bytes must stay unchanged for as long as the face is
// used.
struct Font::Face {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float bakeScale = 1;
    int ascent = 0, descent = 0, lineGap = 0;
};

// Needs i < s.size(). The first byte gives the number of continuation bytes, and each of those
// adds 6 bits: E2 82 AC starts as 2, becomes 0x82 and ends as 0x20AC.
uint32_t DecodeUtf8(std::string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    // Refuses a stray continuation byte, a first byte of F8 or more, and a sequence cut off by the
    // end of the string, before any further byte is read.
    if (extra < 0 || c >= 0xF8 || i + static_cast<size_t>(extra) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    uint32_t cp = c & (0x3Fu >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char n = byte(i + k);
        if ((n & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (n & 0x3F);
    }
    static const uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    // The sequence is well formed by now, so it is passed as a whole even if its value is refused
    // for being overlong, a surrogate or above 10FFFF.
    i += static_cast<size_t>(extra) + 1;
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
    return cp;
}

Font::Font() : atlas_(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0) {}
Font::~Font() = default;

std::string Font::DefaultPath() {
    if (const char* env = std::getenv("GAME_FONT"); env && *env) return env;
    const char* candidates[] = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/TTF/DejaVuSans.ttf",
        "/usr/share/fonts/dejavu/DejaVuSans.ttf",
    };
    for (const char* c : candidates) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(c, ec)) return c;
    }
    return "";
}

bool Font::Load(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "no font file found (install fonts-dejavu-core or set GAME_FONT)";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the font " + path;
        return false;
    }
    auto face = std::make_unique<Face>();
    face->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // An empty file is caught first, so stb_truetype isn't handed an empty buffer.
    int offset = face->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(face->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset)) {
        error = path + " is not a TrueType font";
        return false;
    }
    face->bakeScale = stbtt_ScaleForPixelHeight(&face->info, kBakeSize);
    stbtt_GetFontVMetrics(&face->info, &face->ascent, &face->descent, &face->lineGap);
    // Failures return before this point and leave the previous font in use. From here on the old
    // glyphs and atlas no longer apply and are reset together.
    face_ = std::move(face);
    glyphs_.clear();
    std::fill(atlas_.begin(), atlas_.end(), 0);
    penX_ = penY_ = 1;
    rowHeight_ = 0;
    full_ = false;
    // Marks the whole atlas as changed, so that cleared rows are uploaded too.
    dirtyTop_ = 0;
    dirtyBottom_ = kAtlasSize;
    // The printable ASCII set up front; the rest as text asks for it.
    for (uint32_t c = 32; c < 127; ++c) GetGlyph(c);
    return true;
}

bool Font::loaded() const { return face_ != nullptr; }

// Scales so that ascent minus descent equals `size`; the face's descent is negative. With 1500 and
// -500, size 32 gives 24 here and -8 from Descent. Without a face the split is 0.8 to 0.2.
float Font::Ascent(float size) const {
    if (!face_) return size * 0.8f;
    return face_->ascent * size / static_cast<float>(face_->ascent - face_->descent);
}

float Font::Descent(float size) const {
    if (!face_) return -size * 0.2f;
    return face_->descent * size / static_cast<float>(face_->ascent - face_->descent);
}

// The line gap comes on top of `size`: 1500, -500 and a gap of 200 at size 20 give 22.
float Font::LineHeight(float size) const {
    if (!face_) return size;
    return (face_->ascent - face_->descent + face_->lineGap) * size /
           static_cast<float>(face_->ascent - face_->descent);
}

// Blanks and glyphs without room are cached too, so they aren't baked again. The reference
// survives later insertions, as unordered_map doesn't move its elements, but not a new Load.
const Font::Glyph& Font::GetGlyph(uint32_t codepoint) {
    auto it = glyphs_.find(codepoint);
    if (it != glyphs_.end()) return it->second;
    return glyphs_.emplace(codepoint, Bake(codepoint)).first->second;
}

Font::Glyph Font::Bake(uint32_t codepoint) {
    Glyph g;
    if (!face_) return g;
    const stbtt_fontinfo* info = &face_->info;
    int index = stbtt_FindGlyphIndex(info, static_cast<int>(codepoint));
    g.index = index;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(info, index, &advance, &bearing);
    // Set before the exits below, so a glyph that can't be drawn still takes up its width.
    g.advance = advance * face_->bakeScale;
    if (full_) return g;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    unsigned char* bitmap = stbtt_GetGlyphSDF(info, face_->bakeScale, index, kPadding, kOnEdge,
                                              kDistanceScale, &w, &h, &xoff, &yoff);
    if (!bitmap) return g;  // a blank
    // Glyphs fill the atlas in rows, left to right, with one pixel between them. A row is as high
    // as its tallest glyph.
    if (penX_ + w + 1 > kAtlasSize) {
        penX_ = 1;
        penY_ += rowHeight_ + 1;
        rowHeight_ = 0;
    }
    // After the first glyph that doesn't fit, no more are baked until the next Load, not even
    // smaller ones.
    if (penY_ + h + 1 > kAtlasSize || w + 2 > kAtlasSize) {
        full_ = true;
        stbtt_FreeSDF(bitmap, nullptr);
        return g;
    }
    for (int row = 0; row < h; ++row)
        std::copy(bitmap + row * w, bitmap + row * w + w,
                  atlas_.begin() + static_cast<long>(penY_ + row) * kAtlasSize + penX_);
    stbtt_FreeSDF(bitmap, nullptr);
    const float inv = 1.0f / kAtlasSize;
    g.x0 = static_cast<float>(xoff);
    g.x1 = static_cast<float>(xoff + w);
    // stb_truetype measures y downward from the baseline, so the signs turn and the edges swap:
    // yoff = -30 with h = 36 gives y0 = -6 and y1 = 30.
    g.y0 = static_cast<float>(-(yoff + h));
    g.y1 = static_cast<float>(-yoff);
    g.u0 = penX_ * inv;
    g.u1 = (penX_ + w) * inv;
    g.v0 = penY_ * inv;
    g.v1 = (penY_ + h) * inv;
    g.visible = true;
    dirtyTop_ = std::min(dirtyTop_, penY_);
    dirtyBottom_ = std::max(dirtyBottom_, penY_ + h);
    penX_ += w + 1;
    rowHeight_ = std::max(rowHeight_, h);
    return g;
}

// Stops at the first '\n'. The kerning and advance steps must match those in LayoutWith, or
// centred and right-aligned text would shift.
float Font::MeasureLine(std::string_view text, float size) {
    if (!face_) return 0;
    const float s = size / kBakeSize;
    float width = 0;
    int previous = -1;
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = DecodeUtf8(text, i);
        if (cp == '\n') break;
        const Glyph& g = GetGlyph(cp);
        if (previous >= 0)
            width += stbtt_GetGlyphKernAdvance(&face_->info, previous, g.index) *
                     face_->bakeScale * s;
        width += g.advance * s;
        previous = g.index;
    }
    return width;
}

// Fills `lines` with [begin, end) byte offsets into `text`, leaving out the newline or space where
// a line was broken.
void Font::WrapLines(std::string_view text, float size, float width,
                     std::vector<std::pair<size_t, size_t>>& lines) {
    lines.clear();
    size_t start = 0;
    // The `<=` lets empty text give one empty line, and "a\n" a second one at (2, 2).
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view para = text.substr(start, end - start);
        if (width <= 0 || MeasureLine(para, size) <= width) {
            lines.emplace_back(start, end);
        } else {
            // Greedy word wrap; a word wider than the box stays whole on its
            // own line rather than being cut.
            size_t lineStart = 0;
            size_t lastBreak = std::string_view::npos;
            size_t pos = 0;
            while (pos <= para.size()) {
                size_t space = para.find(' ', pos);
                size_t wordEnd = space == std::string_view::npos ? para.size() : space;
                std::string_view candidate = para.substr(lineStart, wordEnd - lineStart);
                // Breaks at the last space that fitted, then tests the same word again as the
                // start of the new line. If five characters fit, "aa bb cc" gives (0, 5) and (6,
                // 8). Clearing lastBreak lets an overlong word through and keeps the loop from
                // repeating.
                if (MeasureLine(candidate, size) > width && lastBreak != std::string_view::npos) {
                    lines.emplace_back(start + lineStart, start + lastBreak);
                    lineStart = lastBreak + 1;
                    lastBreak = std::string_view::npos;
                    continue;
                }
                if (space == std::string_view::npos) break;
                lastBreak = space;
                pos = space + 1;
            }
            lines.emplace_back(start + lineStart, end);
        }
        if (end == text.size()) break;
        start = end + 1;
    }
}

// `emit` must not lay out text with the same font, since lines_ is still being read while it runs.
int Font::LayoutWith(std::string_view text, float size, const Box& box,
                     void (*emit)(void*, const Quad&), void* context) {
    if (!face_ || size <= 0) return 0;
    WrapLines(text, size, box.width, lines_);
    const float lineHeight = LineHeight(size);
    const float total = lineHeight * static_cast<float>(lines_.size());
    float top = box.y + box.height;
    // For y = 100, height 60 and two lines of 20, the text's top is 160 at Top, 150 at Middle and
    // 140 at Bottom.
    if (box.valign == TextVAlign::Middle) top = box.y + box.height * 0.5f + total * 0.5f;
    if (box.valign == TextVAlign::Bottom) top = box.y + total;
    const float s = size / kBakeSize;
    for (size_t li = 0; li < lines_.size(); ++li) {
        std::string_view line = text.substr(lines_[li].first, lines_[li].second - lines_[li].first);
        float lineWidth = MeasureLine(line, size);
        float x = box.x;
        // With a width of 0 this centres the line on box.x, and Right ends it there.
        if (box.align == TextAlign::Center) x = box.x + (box.width - lineWidth) * 0.5f;
        if (box.align == TextAlign::Right) x = box.x + box.width - lineWidth;
        float baseline = top - Ascent(size) - lineHeight * static_cast<float>(li);
        int previous = -1;
        for (size_t i = 0; i < line.size();) {
            uint32_t cp = DecodeUtf8(line, i);
            const Glyph& g = GetGlyph(cp);
            if (previous >= 0)
                x += stbtt_GetGlyphKernAdvance(&face_->info, previous, g.index) *
                     face_->bakeScale * s;
            previous = g.index;
            if (g.visible) {
                // uv at (x0, y0) is (u0, v0): the atlas row of the glyph's
                // bottom edge.
                emit(context, Quad{x + g.x0 * s, baseline + g.y0 * s, x + g.x1 * s,
                                   baseline + g.y1 * s, g.u0, g.v1, g.u1, g.v0});
            }
            x += g.advance * s;
        }
    }
    return static_cast<int>(lines_.size());
}

}  // namespace engine
