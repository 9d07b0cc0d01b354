/*
 * Works out a signed gap between two shapes directly, with no state kept between calls. Spheres
 * and capsules are reduced to a core segment plus a radius, so two of them become a
 * segment-to-segment distance and one against a box a segment-to-box distance, less the radii. Two
 * boxes go through a separating axis test instead. ShapeGap chooses the case from the two kinds.
 */
#include "engine/physics/detail/TriggerOverlap.h"

#include <algorithm>
#include <cmath>

#include <LinearMath/btVector3.h>

#include "engine/physics/detail/CapsuleBoxCollision.h"

namespace engine::physics_detail {

namespace {

/// A sphere or a capsule: a core segment in world space and a radius.
struct Round {
    Vec3 a, b;
    float radius;
};

bool IsRound(const WorldShape& s) { return s.kind == ShapeKind::Sphere || s.kind == ShapeKind::Capsule; }

Round RoundOf(const WorldShape& s) {
    // A segment of no length; SegmentSegment2 has branches for it, so no division by zero follows.
    if (s.kind == ShapeKind::Sphere) return {s.pos, s.pos, s.radius};
    Vec3 axis(0);
    axis[s.axis] = s.halfSegment;
    const Vec3 d = s.DirToWorld(axis);
    return {s.pos - d, s.pos + d, s.radius};
}

/// Squared distance between segments p1..q1 and p2..q2 (closest points by
/// clamped parameters, after Ericson).
float SegmentSegment2(const Vec3& p1, const Vec3& q1, const Vec3& p2, const Vec3& q2) {
    constexpr float kTiny = 1e-12f;
    const Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s = 0, t = 0;
    if (a <= kTiny && e <= kTiny) return glm::dot(r, r);
    if (a <= kTiny) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= kTiny) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2), denom = a * e - b * b;
            // Near-parallel segments have no single closest pair, so s starts at 0 and the steps
            // below settle t.
            s = denom > kTiny ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // A clamped t needs s worked out again for that end. With p1..q1 from (0,0,0) to
            // (4,0,0) and p2..q2 from (1,1,0) to (1,3,0), t comes out as -0.5, becomes 0, s is
            // 4/16 = 0.25 and the result is 1.
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    const Vec3 gap = (p1 + d1 * s) - (p2 + d2 * t);
    return glm::dot(gap, gap);
}

float RoundRound(const Round& x, const Round& y) {
    return std::sqrt(SegmentSegment2(x.a, x.b, y.a, y.b)) - x.radius - y.radius;
}

float RoundBox(const Round& r, const WorldShape& box) {
    // The box is axis-aligned in its own space, and rotation keeps lengths, so the distance needs
    // no conversion back.
    const Vec3 a = box.ToLocal(r.a), d = box.ToLocal(r.b) - a;
    float t = 0;
    const float nearest2 = SegmentBoxNearest(btVector3(a.x, a.y, a.z), btVector3(d.x, d.y, d.z),
                                             btVector3(box.half.x, box.half.y, box.half.z), t);
    return std::sqrt(nearest2) - r.radius;
}

/// The widest gap between the boxes along the separating axes of two boxes.
float BoxBox(const WorldShape& x, const WorldShape& y) {
    const Vec3 between = y.pos - x.pos;
    float widest = -1e30f;
    auto along = [&](const Vec3& axis) {
        const float len2 = glm::dot(axis, axis);
        if (len2 < 1e-10f) return;  // parallel edges: a face axis covers it
        const Vec3 n = axis / std::sqrt(len2);
        float reach = 0;
        for (int i = 0; i < 3; ++i)
            reach += x.half[i] * std::abs(glm::dot(x.rot[i], n)) + y.half[i] * std::abs(glm::dot(y.rot[i], n));
        // Centre distance along n less both half widths. Cubes with half extents 0.5 offset by
        // (2,2,0) give 2 - 1 = 1 on x and y, below their true distance of about 1.41.
        widest = std::max(widest, std::abs(glm::dot(between, n)) - reach);
    };
    for (int i = 0; i < 3; ++i) {
        along(x.rot[i]);
        along(y.rot[i]);
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) along(glm::cross(x.rot[i], y.rot[j]));
    return widest;
}

}  // namespace

bool ShapeGap(const WorldShape& a, const WorldShape& b, float& gap) {
    // `gap` stays unwritten here, so read it only after a true result.
    if (a.kind == ShapeKind::Mesh || b.kind == ShapeKind::Mesh) return false;
    if (IsRound(a) && IsRound(b))
        gap = RoundRound(RoundOf(a), RoundOf(b));
    else if (IsRound(a))
        gap = RoundBox(RoundOf(a), b);
    else if (IsRound(b))
        gap = RoundBox(RoundOf(b), a);
    else
        gap = BoxBox(a, b);
    return true;
}

}  // namespace engine::physics_detail
