/*
 * Turns one image item into triangles appended to the caller's vector. BuildImageVertices sets up
 * a Mapper from the item's screen quad and the sprite's texture window, then cuts a bordered
 * sprite into up to nine quads, emits a single quad for a plain or straight-filled image, or hands
 * a radial fill to a fan of triangles. The shapes are worked out in unit-square coordinates and
 * the Mapper places them, so a rotated element needs no special case.
 */
#include "engine/ui/UIDraw.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Geometry is made in the unit square of the element's rectangle (s to the
// right, t up) and mapped onto its screen quad at the end.
struct Mapper {
    Vec2 origin, along, up;     // screen: bottom-left corner and the two edges
    Vec2 uvMin{0}, uvMax{1};    // v from the texture's top row
    Color color;
    std::vector<UIVertex>* out;

    UIVertex At(Vec2 local, Vec2 texel) const {
        return UIVertex{origin + along * local.x + up * local.y, texel, color};
    }
    /// Texture coordinate of a point of the sprite's own unit square.
    Vec2 Texel(Vec2 st) const {
        // The v axis is flipped here: st.y = 0, the bottom of the sprite, gives uvMax.y, because v
        // counts from the top row.
        return Vec2(uvMin.x + (uvMax.x - uvMin.x) * st.x, uvMax.y - (uvMax.y - uvMin.y) * st.y);
    }
    void Triangle(Vec2 a, Vec2 b, Vec2 c, Vec2 ta, Vec2 tb, Vec2 tc) const {
        out->push_back(At(a, ta));
        out->push_back(At(b, tb));
        out->push_back(At(c, tc));
    }
    /// A rectangle of the element (lo..hi) showing the sprite's texels tlo..thi.
    void Quad(Vec2 lo, Vec2 hi, Vec2 tlo, Vec2 thi) const {
        // Empty or inverted cells are dropped, so Sliced can pass a zero-width border column
        // without checking.
        if (hi.x <= lo.x || hi.y <= lo.y) return;
        Vec2 a = Texel(tlo), b = Texel(Vec2(tlo.x, thi.y)), c = Texel(thi), d = Texel(Vec2(thi.x, tlo.y));
        Triangle(lo, Vec2(lo.x, hi.y), hi, a, b, c);
        Triangle(lo, hi, Vec2(hi.x, lo.y), a, c, d);
    }
};

// The remainder keeps the sign of v, so n is added before the second one: -1 with n = 4 gives 3.
int Wrap(int v, int n) { return ((v % n) + n) % n; }

float WrapDegrees(float d) {
    d = std::fmod(d, 360.0f);
    return d < 0 ? d + 360.0f : d;
}

/// Where a ray from `c` at `degrees` leaves the unit square.
Vec2 Boundary(Vec2 c, float degrees) {
    float r = degrees * math::kDeg2Rad;
    Vec2 d(std::cos(r), std::sin(r));
    // The nearest of the sides the ray heads for wins. From (0.5, 0.5) at 0 degrees, t is 0.5 and
    // the exit is (1, 0.5).
    float t = INFINITY;
    constexpr float eps = 1e-6f;
    if (d.x > eps) t = std::min(t, (1 - c.x) / d.x);
    if (d.x < -eps) t = std::min(t, -c.x / d.x);
    if (d.y > eps) t = std::min(t, (1 - c.y) / d.y);
    if (d.y < -eps) t = std::min(t, -c.y / d.y);
    if (!std::isfinite(t)) t = 0;
    Vec2 p = c + d * t;
    return glm::clamp(p, Vec2(0), Vec2(1));
}

/// The part of the unit square swept from `start` degrees by fill x range,
/// around centre `c`, as a fan of triangles.
void Radial(const Mapper& m, float fill, Vec2 c, float start, float range, bool clockwise) {
    float sweep = fill * range;
    if (sweep <= 0) return;
    float dir = clockwise ? -1.0f : 1.0f;
    // Counter-clockwise fills begin at the far end of the range, so both directions cover the same
    // area: from 90 over 90 degrees, one runs 90 to 0, the other 0 to 90.
    float a0 = clockwise ? start : start - range;
    // Room for the start, four corners and the end.
    float offsets[6];
    int n = 0;
    offsets[n++] = 0;
    const Vec2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (const Vec2& k : corners) {
        // A corner lying on the centre has no direction, and the fan touches it anyway.
        if (glm::length(k - c) < 1e-6f) continue;
        float angle = std::atan2(k.y - c.y, k.x - c.x) * math::kRad2Deg;
        // Corners inside the sweep become fan points, or the triangles would cut them off.
        // Clockwise from 90 with a sweep of 180, the corner at 45 degrees is at offset 45 and the
        // one at -45 at 135; the other two, at 225 and 315, are left out.
        float off = WrapDegrees((angle - a0) * dir);
        if (off > 1e-3f && off < sweep - 1e-3f) offsets[n++] = off;
    }
    offsets[n++] = sweep;
    for (int i = 1; i < n; ++i)  // a handful of values: insertion sort
        for (int j = i; j > 0 && offsets[j - 1] > offsets[j]; --j) std::swap(offsets[j - 1], offsets[j]);
    Vec2 prev = Boundary(c, a0);
    for (int i = 1; i < n; ++i) {
        Vec2 next = Boundary(c, a0 + dir * offsets[i]);
        m.Triangle(c, prev, next, m.Texel(c), m.Texel(prev), m.Texel(next));
        prev = next;
    }
}

void Sliced(const Mapper& m, const UIDrawItem& item, float width, float height) {
    const Sprite& s = *item.sprite;
    Vec4 b = s.border;  // left, bottom, right, top (sprite pixels)
    // Borders too wide for the element shrink to fit: 20 + 20 in a width of 30 gives 0.75, so each
    // takes 15 and the middle column vanishes. Texture coordinates stay unscaled.
    float sx = b.x + b.z > width && b.x + b.z > 0 ? width / (b.x + b.z) : 1.0f;
    float sy = b.y + b.w > height && b.y + b.w > 0 ? height / (b.y + b.w) : 1.0f;
    float xs[4] = {0, b.x * sx / width, 1 - b.z * sx / width, 1};
    float ys[4] = {0, b.y * sy / height, 1 - b.w * sy / height, 1};
    float us[4] = {0, b.x / s.width, 1 - b.z / s.width, 1};
    float vs[4] = {0, b.y / s.height, 1 - b.w / s.height, 1};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            m.Quad(Vec2(xs[i], ys[j]), Vec2(xs[i + 1], ys[j + 1]), Vec2(us[i], vs[j]),
                   Vec2(us[i + 1], vs[j + 1]));
}

}  // namespace

void BuildImageVertices(const UIDrawItem& item, std::vector<UIVertex>& out) {
    Mapper m;
    m.origin = item.corners[0];
    m.along = item.corners[3] - item.corners[0];
    m.up = item.corners[1] - item.corners[0];
    m.color = item.color;
    m.out = &out;
    if (item.sprite) {
        m.uvMin = item.sprite->uvMin();
        m.uvMax = item.sprite->uvMax();
    }
    float width = glm::length(m.along), height = glm::length(m.up);
    if (width <= 0 || height <= 0) return;

    // A sliced image without a border falls through to the plain quad below.
    if (item.imageType == ImageType::Sliced && item.sprite && item.sprite->border != Vec4(0) &&
        item.sprite->width > 0 && item.sprite->height > 0) {
        Sliced(m, item, width, height);
        return;
    }

    // Keep the sprite's proportions by drawing into a centred sub-rectangle.
    if (item.preserveAspect && item.sprite && item.sprite->width > 0 && item.sprite->height > 0) {
        float spriteAspect = static_cast<float>(item.sprite->width) / item.sprite->height;
        float rectAspect = width / height;
        Vec2 lo(0), hi(1);
        // A 64 x 64 sprite in a 200 x 100 rectangle has aspects 1 and 2, so w is 0.5 and it spans
        // 0.25 to 0.75.
        if (rectAspect > spriteAspect) {
            float w = spriteAspect / rectAspect;
            lo.x = 0.5f - w * 0.5f;
            hi.x = 0.5f + w * 0.5f;
        } else {
            float h = rectAspect / spriteAspect;
            lo.y = 0.5f - h * 0.5f;
            hi.y = 0.5f + h * 0.5f;
        }
        // The origin moves first, while along and up still have their full length.
        m.origin = m.origin + m.along * lo.x + m.up * lo.y;
        m.along *= hi.x - lo.x;
        m.up *= hi.y - lo.y;
    }

    if (item.imageType != ImageType::Filled) {
        m.Quad(Vec2(0), Vec2(1), Vec2(0), Vec2(1));
        return;
    }
    float f = std::clamp(item.fillAmount, 0.0f, 1.0f);
    if (f <= 0) return;
    switch (item.fillMethod) {
        case FillMethod::Horizontal:
            // Position and texels share one range, so a partial fill crops the picture instead of
            // squeezing it.
            if (Wrap(item.fillOrigin, 2) == 0) m.Quad(Vec2(0), Vec2(f, 1), Vec2(0), Vec2(f, 1));
            else m.Quad(Vec2(1 - f, 0), Vec2(1), Vec2(1 - f, 0), Vec2(1));
            break;
        case FillMethod::Vertical:
            if (Wrap(item.fillOrigin, 2) == 0) m.Quad(Vec2(0), Vec2(1, f), Vec2(0), Vec2(1, f));
            else m.Quad(Vec2(0, 1 - f), Vec2(1), Vec2(0, 1 - f), Vec2(1));
            break;
        case FillMethod::Radial90: {
            // Each start angle is the edge where a clockwise sweep enters the square from that
            // corner.
            static const Vec2 centres[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            static const float starts[4] = {90, 0, -90, 180};
            int o = Wrap(item.fillOrigin, 4);
            Radial(m, f, centres[o], starts[o], 90, item.fillClockwise);
            break;
        }
        case FillMethod::Radial180: {
            static const Vec2 centres[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
            static const float starts[4] = {180, 90, 0, 270};
            int o = Wrap(item.fillOrigin, 4);
            Radial(m, f, centres[o], starts[o], 180, item.fillClockwise);
            break;
        }
        case FillMethod::Radial360: {
            static const float starts[4] = {-90, 0, 90, 180};
            Radial(m, f, Vec2(0.5f), starts[Wrap(item.fillOrigin, 4)], 360, item.fillClockwise);
            break;
        }
    }
}

}  // namespace engine
