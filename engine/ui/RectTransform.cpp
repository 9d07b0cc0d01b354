#include "engine/ui/RectTransform.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"

namespace engine {

void RectTransform::Describe(Fields<RectTransform>& f) {
    f.Field("sizeDelta", &RectTransform::sizeDelta);
    f.Field("pivot", &RectTransform::pivot);
    f.Field("anchor", &RectTransform::anchor);
}

void RectTransform::OnLoad() {
    // Once only, and copied with the component, so a copy of a placed
    // element is not moved again.
    if (anchorApplied_) return;
    anchorApplied_ = true;
    if (anchor == Vec2(0)) return;
    Transform* parent = transform().parent();
    if (parent && parent->sceneObject().GetComponent<RectTransform>()) return;
    const WorldOptions& o = world().options();
    Vec3 p = transform().localPosition();
    p.x += anchor.x * static_cast<float>(o.screenWidth);
    p.y += anchor.y * static_cast<float>(o.screenHeight);
    transform().SetLocalPosition(p);
}

std::array<Vec2, 4> RectTransform::ScreenCorners() const {
    Vec2 lo = -pivot * sizeDelta;
    Vec2 hi = (Vec2(1) - pivot) * sizeDelta;
    const Mat4& m = transform().localToWorldMatrix();
    auto at = [&](float x, float y) {
        Vec4 w = m * Vec4(x, y, 0, 1);
        return Vec2(w.x, w.y);
    };
    return {at(lo.x, lo.y), at(lo.x, hi.y), at(hi.x, hi.y), at(hi.x, lo.y)};
}

void RectTransform::ScreenBounds(Vec2& min, Vec2& max) const {
    auto c = ScreenCorners();
    min = max = c[0];
    for (const Vec2& p : c) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
}

bool RectTransform::Contains(const Vec2& screenPoint) const {
    return QuadContains(ScreenCorners(), screenPoint);
}

bool QuadContains(const std::array<Vec2, 4>& c, const Vec2& p) {
    // Inside when p is on the same side of all four edges; a flat quad holds
    // nothing.
    int sign = 0;
    for (int i = 0; i < 4; ++i) {
        Vec2 a = c[i], b = c[(i + 1) % 4];
        float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        if (cross == 0) continue;
        int s = cross > 0 ? 1 : -1;
        if (sign == 0) sign = s;
        else if (s != sign) return false;
    }
    if (sign == 0) return false;
    // Points on an edge line but beyond the quad: check the bounds too.
    Vec2 lo = glm::min(glm::min(c[0], c[1]), glm::min(c[2], c[3]));
    Vec2 hi = glm::max(glm::max(c[0], c[1]), glm::max(c[2], c[3]));
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
}

REGISTER_COMPONENT(RectTransform);

}  // namespace engine
