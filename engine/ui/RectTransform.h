#pragma once
// RectTransform: the rectangle of a UI element, laid out against its parent's
// rectangle (the canvas's, for a top-level element), so one layout fits any
// screen shape.
//
//   anchorMin / anchorMax  corners of the anchor box, 0..1 of the parent's
//                          rectangle: equal for an element pinned to one
//                          point (a corner, an edge's middle, the centre),
//                          apart for one that stretches with the parent
//   sizeDelta              the size, in canvas units, minus the anchor box's
//                          (equal anchors: just the size)
//   pivot                  0..1 of the own rectangle: the point that sits at
//                          the anchor reference and that turns and scales
//   anchoredPosition       the pivot's offset from the anchor reference
//                          (the pivot's place inside the anchor box)
//
// UISystem lays every canvas out at the start of the frame and before
// drawing and hit tests, writing each element's transform position; the
// transform's world position is then the pivot in screen pixels (from the
// bottom-left corner, like Camera screen points), and its matrix carries
// the canvas scale. Moving the transform by hand is kept: the move becomes
// the element's anchoredPosition at the next layout. Before an element's
// first layout a non-zero transform position counts the same way, so an
// element placed by its position keeps that place and is anchored there.

#include <array>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace engine {

template <class T>
class Fields;

class RectTransform : public Behaviour {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};
    Vec2 pivot{0.5f, 0.5f};

    static void Describe(Fields<RectTransform>& f);

    Vec3 position() const { return transform().position(); }
    /// Moves the pivot to a world point (screen pixels on an overlay canvas).
    void SetPosition(const Vec3& p);
    Vec3 localPosition() const { return transform().localPosition(); }
    void SetLocalPosition(const Vec3& p);
    void SetAnchoredPosition(Vec2 p);
    /// Sets both anchors to one point.
    void SetAnchors(Vec2 min, Vec2 max);

    /// The rectangle in the element's own units, from its pivot: the lower
    /// left corner and the size.
    Vec2 rectMin() const { return -pivot * rectSize(); }
    Vec2 rectSize() const;
    /// Distances of the lower-left and upper-right corners from the anchor
    /// box's corners, in the parent's units.
    Vec2 offsetMin() const;
    Vec2 offsetMax() const;

    /// Screen corners in pixels: bottom-left, top-left, top-right, bottom-right.
    std::array<Vec2, 4> ScreenCorners() const;
    /// The smallest screen box holding the corners.
    void ScreenBounds(Vec2& min, Vec2& max) const;
    /// Whether a screen point lies inside the (possibly turned) rectangle.
    bool Contains(const Vec2& screenPoint) const;

    /// Places the element in its parent's rectangle, given in the parent's
    /// own units (lower-left corner from the parent's pivot, and size). The
    /// layout pass calls it parents first.
    void Layout(Vec2 parentMin, Vec2 parentSize);
    /// Takes the whole of a screen-space canvas: `size` canvas units.
    void LayoutAsCanvas(Vec2 size);

private:
    Vec2 AnchorReference(Vec2 parentMin) const;

    Vec2 parentMin_{0, 0};
    Vec2 parentSize_{0, 0};
    Vec2 reference_{0, 0};  // the anchor reference of the last layout
    Vec2 written_{0, 0};    // the local position the last layout wrote
    bool laidOut_ = false;
    bool canvasRoot_ = false;  // sized by the canvas, not by its fields
};

/// Whether `p` lies in the convex quadrilateral `c` (either winding).
bool QuadContains(const std::array<Vec2, 4>& c, const Vec2& p);

}  // namespace engine
