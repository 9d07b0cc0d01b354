#pragma once
// Exact geometry of the query shapes: rays, moving spheres and sphere
// distances against boxes, spheres, capsules and triangle meshes, in world
// space. The queries use this instead of the simulation's shapes so results
// are exact (no collision margins) and a ray can tell that it starts inside.

#include <limits>
#include <glm/mat3x3.hpp>

#include "engine/core/Math.h"

namespace engine::physics_detail {

struct MeshBvh;

enum class ShapeKind : unsigned char { Box, Sphere, Capsule, Mesh };

/// A collider's shape where it is now.
struct WorldShape {
    ShapeKind kind = ShapeKind::Box;
    Vec3 pos{0};
    glm::mat3 rot{1};  ///< columns: the shape's axes in world space
    Vec3 half{0.5f};   ///< box half extents
    float radius = 0.5f;
    float halfSegment = 0;  ///< capsule: half length of the core segment
    int axis = 1;           ///< capsule axis
    const MeshBvh* mesh = nullptr;
    Vec3 scale{1};  ///< mesh: the scale its vertices get

    Vec3 ToLocal(const Vec3& p) const { return glm::transpose(rot) * (p - pos); }
    Vec3 DirToLocal(const Vec3& d) const { return glm::transpose(rot) * d; }
    Vec3 ToWorld(const Vec3& p) const { return pos + rot * p; }
    Vec3 DirToWorld(const Vec3& d) const { return rot * d; }
    Bounds WorldBounds() const;
};

struct ShapeHit {
    float t = 0;  ///< distance along the unit direction
    Vec3 point{0};
    Vec3 normal{0};
};

/// Ray (unit direction) against the shape. False on a miss, beyond maxT, or
/// when the origin is inside the shape (or on its surface leaving it).
bool RayShape(const WorldShape& s, const Vec3& origin, const Vec3& dir, float maxT, ShapeHit& hit);
/// Distance from `p` to the shape's surface, 0 when inside; `closest` gets
/// the nearest point of the shape. A caller that only asks whether the
/// shape is within `within` metres gets the same answer, point and
/// distance up to there, but a mesh is only searched that far: farther
/// ones read as some distance above `within`.
float PointShapeDistance(const WorldShape& s, const Vec3& p, Vec3& closest,
                         float within = std::numeric_limits<float>::max());
/// A sphere moving along a unit direction, which must not touch the shape at
/// its start. False on a miss or beyond maxT.
bool SphereSweepShape(const WorldShape& s, const Vec3& origin, float radius, const Vec3& dir, float maxT,
                      ShapeHit& hit);

// ---- local helpers, shared with the mesh code
bool RaySphereLocal(const Vec3& o, const Vec3& d, const Vec3& c, float r, float& t);
bool RayCapsuleLocal(const Vec3& o, const Vec3& d, const Vec3& a, const Vec3& b, float r, float& t);
Vec3 ClosestOnSegment(const Vec3& p, const Vec3& a, const Vec3& b);
Vec3 ClosestOnTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c);

}  // namespace engine::physics_detail
