/*
 * Keeps a UI element's anchors, size and pivot in step with its transform's local position. Layout
 * receives the parent's rectangle, works out the anchor reference and writes the pivot's place to
 * the transform; LayoutAsCanvas takes a fixed size instead and places nothing. The setters reuse
 * the parent rectangle and reference remembered from the last layout, so before a first layout
 * they store values without applying an offset. Hit tests go the other way, carrying the rectangle
 * through the world matrix to four corners that QuadContains checks.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/SceneObject.h"
#include "engine/data/Registry.h"

namespace engine {

void RectTransform::Describe(Fields<RectTransform>& f) {
    f.Field("anchorMin", &RectTransform::anchorMin);
    f.Field("anchorMax", &RectTransform::anchorMax);
    f.Field("anchoredPosition", &RectTransform::anchoredPosition);
    f.Field("sizeDelta", &RectTransform::sizeDelta);
    f.Field("pivot", &RectTransform::pivot);
}

// With the parent 800 wide, anchors 0 and 1 and a sizeDelta of -20 give a width of 780.
Vec2 RectTransform::rectSize() const {
    if (canvasRoot_) return parentSize_;
    return parentSize_ * (anchorMax - anchorMin) + sizeDelta;
}

Vec2 RectTransform::AnchorReference(Vec2 parentMin) const {
    return parentMin + parentSize_ * (anchorMin + (anchorMax - anchorMin) * pivot);
}

// Starts from the transform's present position, so a move by hand shows here before the next
// layout. Turning and scaling are not counted.
Vec2 RectTransform::offsetMin() const {
    Vec2 local(transform().localPosition());
    return local + rectMin() - (parentMin_ + parentSize_ * anchorMin);
}

Vec2 RectTransform::offsetMax() const {
    Vec2 local(transform().localPosition());
    return local + rectMin() + rectSize() - (parentMin_ + parentSize_ * anchorMax);
}

// Say the last layout had reference 100 and wrote 110, and the transform now stands at 130: the
// offset becomes 30, and a new reference of 200 puts the element at 230. The old reference must
// therefore be read before it is overwritten.
void RectTransform::Layout(Vec2 parentMin, Vec2 parentSize) {
    canvasRoot_ = false;
    Vec3 local = transform().localPosition();
    Vec2 at(local.x, local.y);
    parentMin_ = parentMin;
    parentSize_ = parentSize;
    Vec2 reference = AnchorReference(parentMin);
    // A move of the transform since the last layout is the element's new
    // offset from where it was anchored then; a placement before the first
    // layout is one from where it is anchored now.
    if (laidOut_ && at != written_)
        anchoredPosition = at - reference_;
    else if (!laidOut_ && at != Vec2(0))
        anchoredPosition = at - reference;
    reference_ = reference;
    laidOut_ = true;
    written_ = reference_ + anchoredPosition;
    if (written_ != at) transform().SetLocalPosition(Vec3(written_, local.z));
}

// Clearing laidOut_ stops the setters from using an old reference and makes a later Layout count
// as the first.
void RectTransform::LayoutAsCanvas(Vec2 size) {
    canvasRoot_ = true;
    parentMin_ = Vec2(0);
    parentSize_ = size;
    laidOut_ = false;
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
    anchoredPosition = p;
    if (!laidOut_) return;
    written_ = reference_ + p;
    transform().SetLocalPosition(Vec3(written_, transform().localPosition().z));
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    anchorMin = min;
    anchorMax = max;
    if (laidOut_) Layout(parentMin_, parentSize_);
}

// Updating the offset and written_ here keeps the next layout from taking this move for one made
// by hand.
void RectTransform::SetLocalPosition(const Vec3& p) {
    transform().SetLocalPosition(p);
    if (laidOut_) SetAnchoredPosition(Vec2(p.x, p.y) - reference_);
}

void RectTransform::SetPosition(const Vec3& p) {
    transform().SetPosition(p);
    if (laidOut_) SetAnchoredPosition(Vec2(transform().localPosition()) - reference_);
}

std::array<Vec2, 4> RectTransform::ScreenCorners() const {
    Vec2 lo = rectMin();
    Vec2 hi = lo + rectSize();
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
        // A point on an edge's line has no side, so it neither sets nor breaks the sign.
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
