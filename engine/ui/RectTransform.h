#pragma once
// RectTransform: the rectangle of a UI element. On a screen-space overlay
// canvas the object's transform position is its pixel position (from the
// bottom-left corner of the screen, like Camera screen points), so
// `position()` / `SetPosition()` here are the transform's.
//
// The rectangle is `sizeDelta` pixels large (times the transform's scale)
// with its `pivot` (0..1 of the size) at the position; rotation and scale of
// the transform turn and stretch it.
//
// `anchor` lets a scene place a top-level element relative to a screen
// corner or edge, whatever the screen's size: when the element first loads
// and its parent has no RectTransform, anchor x screen size is added to its
// position once. (0, 0), the default, leaves positions as written.

#include <array>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace engine {

template <class T>
class Fields;

class RectTransform : public Behaviour {
public:
    Vec2 sizeDelta{100, 100};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchor{0, 0};

    static void Describe(Fields<RectTransform>& f);

    void OnLoad() override;

    Vec3 position() const { return transform().position(); }
    void SetPosition(const Vec3& p) { transform().SetPosition(p); }
    Vec3 localPosition() const { return transform().localPosition(); }
    void SetLocalPosition(const Vec3& p) { transform().SetLocalPosition(p); }

    /// Screen corners in pixels: bottom-left, top-left, top-right, bottom-right.
    std::array<Vec2, 4> ScreenCorners() const;
    /// The smallest screen box holding the corners.
    void ScreenBounds(Vec2& min, Vec2& max) const;
    /// Whether a screen point lies inside the (possibly turned) rectangle.
    bool Contains(const Vec2& screenPoint) const;

private:
    bool anchorApplied_ = false;
};

/// Whether `p` lies in the convex quadrilateral `c` (either winding).
bool QuadContains(const std::array<Vec2, 4>& c, const Vec2& p);

}  // namespace engine
