/*
 * Paints sprites from JSON lists of shapes and hands the pixels to the world's sprite library.
 * Load and LoadFile read the art and pass it to Draw, which checks the size, then reads and paints
 * one shape at a time in list order, so later shapes cover earlier ones. ReadShape turns JSON into
 * a Shape with bounds, and Paint samples the pixels within them and blends by coverage. The canvas
 * holds floats until the end, so rounding to bytes happens once. Draw keeps the load context on
 * the entry being read, so that errors can name it.
 */
#include "engine/ui/SpriteArt.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/data/ContentPath.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/SceneReader.h"

namespace engine {

namespace {

// Sixteen samples a pixel, so edge coverage moves in steps of 1/16.
constexpr int kSamples = 4;  // a side, per pixel

struct PaintCanvas {
    int width, height;
    std::vector<float> rgba;  // straight colour, 0..1

    // Lays the colour over what is there, with colour not multiplied by alpha. White at alpha 0.5
    // over opaque black gives outA 1 and colour 0.5. Returning early at zero alpha also keeps outA
    // above zero for the division.
    void Blend(int x, int y, const Color& c, float coverage) {
        // Alpha outside 0..1 (or NaN) would break the blend below.
        float a = std::clamp(std::isfinite(c.a) ? c.a : 0.0f, 0.0f, 1.0f) * coverage;
        if (a <= 0) return;
        float* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        float outA = a + p[3] * (1 - a);
        const float src[3] = {c.r, c.g, c.b};
        for (int i = 0; i < 3; ++i) p[i] = (src[i] * a + p[i] * p[3] * (1 - a)) / outA;
        p[3] = outA;
    }
};

struct Box {
    float x0, y0, x1, y1;
};

float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    float dx = bx - ax, dy = by - ay;
    float len2 = dx * dx + dy * dy;
    // Clamping t to the segment gives lines round ends: from (0,0) to (10,0), the point (13,4) is
    // measured from the end and lies 5 away. A segment of no length is treated as a point.
    float t = len2 > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / len2, 0.0f, 1.0f) : 0.0f;
    float qx = ax + t * dx - px, qy = ay + t * dy - py;
    return std::sqrt(qx * qx + qy * qy);
}

// One shape: where it may cover, and whether a sample point is inside.
struct Shape {
    // Paint tests only pixels within these bounds, so bounds that are too tight clip the shape,
    // while loose ones merely cost time.
    Box bounds{};
    enum Kind { Rect, Circle, Ring, Line, Polygon } kind = Rect;
    // Meaning depends on kind. Rect: x, y, width, height. Circle: centre, radius. Ring: centre,
    // radius, width. Line: both ends, then width. A polygon uses points instead.
    float a[6] = {};
    std::vector<Vec2> points;

    bool Inside(float x, float y) const {
        switch (kind) {
            case Rect:
                // The far edges are left out, so rectangles spanning 0..4 and 4..8 never both
                // claim a sample at 4.
                return x >= a[0] && x < a[0] + a[2] && y >= a[1] && y < a[1] + a[3];
            case Circle:
                return std::hypot(x - a[0], y - a[1]) <= a[2];
            case Ring:
                // The radius runs along the middle of the band: radius 10 and width 4 cover
                // distances 8 to 12.
                return std::fabs(std::hypot(x - a[0], y - a[1]) - a[2]) <= a[3] * 0.5f;
            case Line:
                return SegmentDistance(x, y, a[0], a[1], a[2], a[3]) <= a[4] * 0.5f;
            case Polygon: {
                // Counts the edges crossed by a ray going right from the point; an odd count is
                // inside, so overlapping parts of an outline can cancel into holes. The first test
                // skips level edges, which keeps the divisor from being zero. The list must not be
                // empty, as j starts at size minus one.
                bool in = false;
                for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
                    const Vec2& p = points[i];
                    const Vec2& q = points[j];
                    if ((p.y > y) != (q.y > y) && x < (q.x - p.x) * (y - p.y) / (q.y - p.y) + p.x)
                        in = !in;
                }
                return in;
            }
        }
        return false;
    }
};

// The context keeps the key after returning, so a failure while the value is being converted is
// tied to it. For a missing key it is cleared, since the message already names the key.
const nlohmann::json& Need(const nlohmann::json& j, const char* key, LoadContext& ctx) {
    if (!j.contains(key)) {
        ctx.component.clear();
        ctx.Fail(std::string("needs \"") + key + "\"");
    }
    ctx.component = key;
    return j[key];
}

float Number(const nlohmann::json& j, const char* key, LoadContext& ctx) {
    float v = 0;
    FieldCodec<float>::Read(Need(j, key, ctx), v, ctx);
    return v;
}

Vec2 Point(const nlohmann::json& j, const char* key, LoadContext& ctx) {
    Vec2 v;
    FieldCodec<Vec2>::Read(Need(j, key, ctx), v, ctx);
    return v;
}

Shape ReadShape(const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_object()) ctx.Fail("a shape is a JSON object");
    std::string kind;
    FieldCodec<std::string>::Read(Need(j, "shape", ctx), kind, ctx);
    Shape s;
    if (kind == "rect") {
        Vec2 at = Point(j, "at", ctx), size = Point(j, "size", ctx);
        s.kind = Shape::Rect;
        s.a[0] = at.x, s.a[1] = at.y, s.a[2] = size.x, s.a[3] = size.y;
        s.bounds = {at.x, at.y, at.x + size.x, at.y + size.y};
    } else if (kind == "circle" || kind == "ring") {
        Vec2 c = Point(j, "center", ctx);
        float r = Number(j, "radius", ctx);
        float w = kind == "ring" ? Number(j, "width", ctx) : 0.0f;
        s.kind = kind == "ring" ? Shape::Ring : Shape::Circle;
        s.a[0] = c.x, s.a[1] = c.y, s.a[2] = r, s.a[3] = w;
        // The band reaches half its width beyond the radius: 10 and 4 give 12. For a circle the
        // width is 0.
        float reach = r + w * 0.5f;
        s.bounds = {c.x - reach, c.y - reach, c.x + reach, c.y + reach};
    } else if (kind == "line") {
        Vec2 from = Point(j, "from", ctx), to = Point(j, "to", ctx);
        float w = Number(j, "width", ctx);
        s.kind = Shape::Line;
        s.a[0] = from.x, s.a[1] = from.y, s.a[2] = to.x, s.a[3] = to.y, s.a[4] = w;
        // Widened by the full width although the line covers half of it on each side, which leaves
        // room for the round ends.
        s.bounds = {std::min(from.x, to.x) - w, std::min(from.y, to.y) - w,
                    std::max(from.x, to.x) + w, std::max(from.y, to.y) + w};
    } else if (kind == "polygon") {
        s.kind = Shape::Polygon;
        FieldCodec<std::vector<Vec2>>::Read(Need(j, "points", ctx), s.points, ctx);
        // Guards the points[0] reads below as well as the shape itself.
        if (s.points.size() < 3) ctx.Fail("a polygon needs at least 3 points");
        s.bounds = {s.points[0].x, s.points[0].y, s.points[0].x, s.points[0].y};
        for (const Vec2& p : s.points) {
            s.bounds.x0 = std::min(s.bounds.x0, p.x), s.bounds.y0 = std::min(s.bounds.y0, p.y);
            s.bounds.x1 = std::max(s.bounds.x1, p.x), s.bounds.y1 = std::max(s.bounds.y1, p.y);
        }
    } else {
        ctx.component = "shape";
        ctx.Fail("unknown shape \"" + kind + "\" (one of: rect, circle, ring, line, polygon)");
    }
    for (auto& item : j.items()) {
        const std::string& key = item.key();  // captured below: no structured binding
        static const char* const kKeys[] = {"shape", "at",   "size", "center", "radius",
                                            "width", "from", "to",   "points", "color"};
        // The list is shared by the shape kinds: a misspelt key is refused, but a "radius" on a
        // rect passes and is not read.
        if (std::none_of(std::begin(kKeys), std::end(kKeys),
                         [&](const char* k) { return key == k; })) {
            ctx.component.clear();
            ctx.Fail("unknown shape key \"" + key + "\"");
        }
    }
    return s;
}

/// A shape's edge as a pixel index kept inside the canvas (shape data may be
/// far outside it, or not a number).
int PixelIndex(float v, int last) {
    // Written as a negation so that NaN also lands on 0. Both limits are tested before the cast,
    // because converting a float beyond int's range is undefined.
    if (!(v > 0)) return 0;
    return v >= static_cast<float>(last) ? last : static_cast<int>(v);
}

void Paint(PaintCanvas& canvas, const Shape& s, const Color& color) {
    // Bounds 2.5..5.2 visit pixels 2 to 6, both ends included; the extra pixel finds no sample
    // inside and stays untouched.
    int x0 = PixelIndex(std::floor(s.bounds.x0), canvas.width - 1);
    int y0 = PixelIndex(std::floor(s.bounds.y0), canvas.height - 1);
    int x1 = PixelIndex(std::ceil(s.bounds.x1), canvas.width - 1);
    int y1 = PixelIndex(std::ceil(s.bounds.y1), canvas.height - 1);
    // A shape wholly off one side paints nothing.
    if (s.bounds.x1 < 0 || s.bounds.y1 < 0 || s.bounds.x0 > canvas.width ||
        s.bounds.y0 > canvas.height)
        return;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // Samples sit at 0.125, 0.375, 0.625 and 0.875 along each axis; 8 hits of 16 blend at
            // half the colour's alpha.
            int inside = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    inside += s.Inside(x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples);
            if (inside)
                canvas.Blend(x, y, color, static_cast<float>(inside) / (kSamples * kSamples));
        }
}

}  // namespace

// "buttonFire" reads "sprites/buttonFire.json" and is stored as "buttonFire", not under its path.
// The cache is not consulted here, so a repeated call draws again and replaces the entry.
SpriteRef SpriteArt::Load(World& world, const std::string& name) {
    return LoadFile(world, "sprites/" + name + ".json", name);
}

SpriteRef SpriteArt::LoadFile(World& world, const std::string& file,
                                      const std::string& name) {
    nlohmann::json j = SceneReader::Parse(
        ReadContentFile(world.options().contentRoot, file), file);
    return Draw(world, j, name, file);
}

SpriteRef SpriteArt::Draw(World& world, const nlohmann::json& art,
                                  const std::string& name, const std::string& file) {
    LoadContext ctx(world, file);
    if (!art.is_object()) ctx.Fail("a sprite is a JSON object");
    for (auto& [key, value] : art.items())
        if (key != "size" && key != "shapes") ctx.Fail("unknown sprite key \"" + key + "\"");
    ctx.objectPath = "size";
    Vec2 size;
    FieldCodec<Vec2>::Read(art.contains("size") ? art["size"] : nlohmann::json(),
                                           size, ctx);
    // The negated range test also refuses NaN, and a size such as 12.5 is refused rather than cut.
    // This must come before the casts and the allocation below.
    if (!(size.x >= 1 && size.y >= 1 && size.x <= kMaxSize && size.y <= kMaxSize) ||
        size.x != std::floor(size.x) || size.y != std::floor(size.y))
        ctx.Fail("a sprite is 1 to " + std::to_string(kMaxSize) + " whole pixels a side");

    PaintCanvas canvas{static_cast<int>(size.x), static_cast<int>(size.y), {}};
    canvas.rgba.assign(static_cast<size_t>(canvas.width) * canvas.height * 4, 0.0f);
    // Art without "shapes" is accepted and gives a fully transparent sprite.
    const nlohmann::json shapes = art.value("shapes", nlohmann::json::array());
    ctx.objectPath = "shapes";
    if (!shapes.is_array()) ctx.Fail("expected a list of shapes");
    for (size_t i = 0; i < shapes.size(); ++i) {
        ctx.objectPath = "shapes[" + std::to_string(i) + "]";
        // The previous shape left its last key here, which would otherwise be blamed for an error
        // in this one.
        ctx.component.clear();
        Shape s = ReadShape(shapes[i], ctx);
        Color color;
        if (shapes[i].contains("color")) {
            ctx.component = "color";
            FieldCodec<Color>::Read(shapes[i]["color"], color, ctx);
        }
        Paint(canvas, s, color);
    }

    // Colour channels are first limited to 0..1 here, then rounded: 0.5 becomes 128. Four bytes a
    // pixel from the top row down is the layout Create checks for.
    std::vector<uint8_t> pixels(canvas.rgba.size());
    for (size_t i = 0; i < canvas.rgba.size(); ++i)
        pixels[i] =
            static_cast<uint8_t>(std::lround(std::clamp(canvas.rgba[i], 0.0f, 1.0f) * 255.0f));
    // Drawn icons live in the world's sprite library like any other sprite,
    // so the renderer finds their texture.
    return world.System<SpriteLibrary>().Create(name, canvas.width, canvas.height,
                                                        std::move(pixels));
}

}  // namespace engine
