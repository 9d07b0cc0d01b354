/*
 * Answers three questions about a single WorldShape: where a ray first hits it, how far a point is
 * from it, and where a moving sphere first touches it. Each query turns its input into the shape's
 * local frame, solves it there with exact formulas for boxes, spheres and capsules, and turns the
 * result back to world space. Meshes go through Bullet's triangle tree instead, which holds
 * unscaled triangles, so search boxes are divided by the scale on the way in and triangles
 * multiplied by it on the way out. A sphere sweep is solved as a ray against the shape grown by
 * the radius, then asks the point distance for its contact point. Directions must have unit
 * length, and a hit is written only when the query succeeds.
 */
#include "engine/physics/detail/QueryGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/detail/PhysicsInternal.h"

namespace engine::physics_detail {

namespace {

// Stands for "nothing found yet" and, as a search distance, for "no limit". It is compared with
// ==, so it must be passed on unchanged.
constexpr float kBig = std::numeric_limits<float>::max();

Vec3 Axis(int i) {
    Vec3 a(0);
    a[i] = 1;
    return a;
}

/// Slab test of a ray against an axis-aligned box around the origin. `tEnter`
/// is negative when the origin is inside (or on the surface, leaving).
bool RayBoxLocal(const Vec3& o, const Vec3& d, const Vec3& h, float& tEnter, int& enterAxis,
                 float& enterSign) {
    // The ray is inside the box between tmin and tmax, narrowed by one pair of faces at a time.
    // With o = (-3,0,0), d = (1,0,0) and h = (1,1,1) the x faces give 2 and 4, so it enters at 2
    // through axis 0, sign -1.
    float tmin = -kBig, tmax = kBig;
    enterAxis = -1;
    enterSign = 0;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to these faces never crosses them: it misses if it starts outside them,
        // and otherwise they limit nothing. This also keeps the division below away from zero.
        if (std::abs(d[i]) < 1e-12f) {
            if (o[i] < -h[i] || o[i] > h[i]) return false;
            continue;
        }
        float inv = 1.0f / d[i];
        float t1 = (-h[i] - o[i]) * inv;
        float t2 = (h[i] - o[i]) * inv;
        float sign = -1;  // entering through the -h face
        if (t1 > t2) {
            std::swap(t1, t2);
            sign = 1;
        }
        if (t1 > tmin) {
            tmin = t1;
            enterAxis = i;
            enterSign = sign;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    // The whole box lies behind the origin.
    if (tmax < 0) return false;
    tEnter = tmin;
    return true;
}

Vec3 ClosestOnBox(const Vec3& p, const Vec3& h) {
    return glm::clamp(p, -h, h);
}

/// Capsule core segment ends in local space.
void CapsuleEnds(const WorldShape& s, Vec3& a, Vec3& b) {
    Vec3 ax = Axis(s.axis) * s.halfSegment;
    a = -ax;
    b = ax;
}

/// Ray against a triangle from either side (used by the sphere sweep).
bool RayTriangleBoth(const Vec3& o, const Vec3& d, const Vec3& a, const Vec3& b, const Vec3& c,
                     float& t) {
    // Solves for the crossing point as a + u * e1 + v * e2. It lies in the triangle when u and v
    // are not negative and add up to at most 1.
    Vec3 e1 = b - a, e2 = c - a;
    Vec3 p = glm::cross(d, e2);
    float det = glm::dot(e1, p);
    // The ray runs along the triangle's plane, or the triangle has no area; either way there is no
    // single crossing to solve for.
    if (std::abs(det) < 1e-14f) return false;
    float inv = 1.0f / det;
    Vec3 s = o - a;
    float u = glm::dot(s, p) * inv;
    if (u < 0 || u > 1) return false;
    Vec3 q = glm::cross(s, e1);
    float v = glm::dot(d, q) * inv;
    if (v < 0 || u + v > 1) return false;
    float tt = glm::dot(e2, q) * inv;
    if (tt < 0) return false;
    t = tt;
    return true;
}

/// Ray against a triangle's front face only. t in [0, maxT].
bool RayTriangleFront(const Vec3& o, const Vec3& d, const Vec3& a, const Vec3& b, const Vec3& c,
                      float maxT, float& t, Vec3& n) {
    // Counter-clockwise corners face the viewer. A triangle without area has a zero normal and is
    // turned away by the next test too, so the normalize below never gets a zero vector.
    Vec3 normal = glm::cross(b - a, c - a);
    if (glm::dot(normal, d) >= 0) return false;  // back face or edge-on
    float tt = 0;
    if (!RayTriangleBoth(o, d, a, b, c, tt) || tt > maxT) return false;
    t = tt;
    n = glm::normalize(normal);
    return true;
}

/// First time a sphere moving from o along d touches triangle abc; the
/// sphere must not touch it at the start.
bool SweepTriangle(const Vec3& o, const Vec3& d, float r, const Vec3& a, const Vec3& b,
                   const Vec3& c, float& t) {
    // The triangle grown by r is two copies of its face, shifted r to either side, plus a capsule
    // along each edge, whose round ends cover the corners. For a face at z = 0 and r = 0.5, a
    // sphere coming straight down from z = 3 meets the shifted face at t = 2.5.
    bool found = false;
    float best = kBig;
    Vec3 n = glm::cross(b - a, c - a);
    float len = glm::length(n);
    // A triangle squeezed to a line has no normal to shift along; its edge capsules below still
    // stop the sphere.
    if (len > 1e-12f) {
        n /= len;
        for (float side : {1.0f, -1.0f}) {
            Vec3 off = n * (r * side);
            float tt;
            if (RayTriangleBoth(o, d, a + off, b + off, c + off, tt) && tt < best) {
                best = tt;
                found = true;
            }
        }
    }
    const Vec3* v[3] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i) {
        float tt;
        if (RayCapsuleLocal(o, d, *v[i], *v[(i + 1) % 3], r, tt) && tt < best) {
            best = tt;
            found = true;
        }
    }
    if (found) t = best;
    return found;
}

// ---- mesh traversal

Vec3 Unscale(const Vec3& p, const Vec3& s) {
    return p / s;
}

// Bullet hands over triangles as the tree stores them, unscaled. Scaling them here, rather than
// unscaling the query, keeps distances, radii and angles true under an uneven scale.
struct TriangleVisitor : btTriangleCallback {
    Vec3 scale{1};
    Vec3 Tri(const btVector3& v) const { return FromBt(v) * scale; }
};

// `best` starts as the ray's length and shrinks with each hit, so the tree may deliver triangles
// in any order and the nearest front face still wins.
struct MeshRay : TriangleVisitor {
    Vec3 o, d;
    float best;
    Vec3 n{0};
    bool found = false;
    void processTriangle(btVector3* tri, int, int) override {
        float t;
        Vec3 nn;
        if (RayTriangleFront(o, d, Tri(tri[0]), Tri(tri[1]), Tri(tri[2]), best, t, nn)) {
            best = t;
            n = nn;
            found = true;
        }
    }
};

// Compares squared distances to save a root per triangle. `bestSq` stays exactly kBig when no
// triangle was visited, which the caller tests for.
struct MeshDistance : TriangleVisitor {
    Vec3 p;
    float bestSq = kBig;
    Vec3 closest{0};
    void processTriangle(btVector3* tri, int, int) override {
        Vec3 q = ClosestOnTriangle(p, Tri(tri[0]), Tri(tri[1]), Tri(tri[2]));
        Vec3 dd = q - p;
        float sq = glm::dot(dd, dd);
        if (sq < bestSq) {
            bestSq = sq;
            closest = q;
        }
    }
};

// SweepTriangle knows no maximum distance, so the comparison with `best` also enforces the sweep's
// length; `best` must be set to it first.
struct MeshSweep : TriangleVisitor {
    Vec3 o, d;
    float r;
    float best;
    bool found = false;
    void processTriangle(btVector3* tri, int, int) override {
        float t;
        if (SweepTriangle(o, d, r, Tri(tri[0]), Tri(tri[1]), Tri(tri[2]), t) && t <= best) {
            best = t;
            found = true;
        }
    }
};

void LocalBoundsToUnscaled(const Vec3& lo, const Vec3& hi, const Vec3& s, btVector3& outLo,
                           btVector3& outHi) {
    // A negative scale swaps the corners: 1..3 with a scale of -2 becomes -0.5..-1.5. Sorting them
    // again keeps the box from being inside out.
    Vec3 a = Unscale(lo, s), b = Unscale(hi, s);
    outLo = ToBt(glm::min(a, b));
    outHi = ToBt(glm::max(a, b));
}

}  // namespace

// ------------------------------------------------------------------ helpers

Vec3 ClosestOnSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
    Vec3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    // Both ends coincide: any point of the segment will do, and dividing by its length would fail.
    if (len2 < 1e-20f) return a;
    float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * t;
}

// d1 to d6 measure p along ab and ac as seen from each corner, and their signs tell which corner,
// edge or face is nearest. Corners are tested before the edges that share them. With a = (0,0,0),
// b = (4,0,0), c = (0,4,0) and p = (1,-2,0), d1 = 4, d3 = -12 and vc = -128, so edge ab wins at 4
// / 16 of its length: (1,0,0).
Vec3 ClosestOnTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
    // Voronoi regions of the triangle (Ericson, Real-Time Collision Detection 5.1.5).
    Vec3 ab = b - a, ac = c - a, ap = p - a;
    float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    Vec3 bp = p - b;
    float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    Vec3 cp = p - c;
    float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // p lies over the face: va, vb and vc are the weights of the corners, scaled here to add up to
    // 1.
    float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

// Solves t * t + 2 * b * t + cc = 0, which holds only for a unit d. From o = (-5,0,0) along +x at
// a unit sphere around the origin, b = -5 and cc = 24, so disc = 1 and t = 4.
bool RaySphereLocal(const Vec3& o, const Vec3& d, const Vec3& c, float r, float& t) {
    Vec3 m = o - c;
    float b = glm::dot(m, d);
    float cc = glm::dot(m, m) - r * r;
    if (cc < 0) return false;  // starts inside
    if (b > 0) return false;   // outside and moving away
    float disc = b * b - cc;
    if (disc < 0) return false;
    // Rounding can push a start on the surface slightly below zero.
    t = std::max(0.0f, -b - std::sqrt(disc));
    return true;
}

// A capsule is a cylinder between two spheres, and the earliest hit of the three is the answer.
// That is right only because starts inside are turned away first: from outside, a hit on a part
// buried in another always comes later than the hit on the outer one.
bool RayCapsuleLocal(const Vec3& o, const Vec3& d, const Vec3& a, const Vec3& b, float r,
                     float& t) {
    Vec3 q = ClosestOnSegment(o, a, b);
    if (glm::dot(o - q, o - q) < r * r) return false;  // starts inside
    float best = kBig;
    bool found = false;
    Vec3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    if (len2 > 1e-20f) {
        // The curved side: solve in the plane perpendicular to the axis.
        Vec3 axis = ab / std::sqrt(len2);
        Vec3 m = o - a;
        Vec3 mPerp = m - axis * glm::dot(m, axis);
        Vec3 dPerp = d - axis * glm::dot(d, axis);
        float qa = glm::dot(dPerp, dPerp);
        // A ray along the axis never crosses the curved side; only the end spheres can stop it.
        if (qa > 1e-14f) {
            float qb = glm::dot(mPerp, dPerp);
            float qc = glm::dot(mPerp, mPerp) - r * r;
            float disc = qb * qb - qa * qc;
            if (disc >= 0) {
                float tt = (-qb - std::sqrt(disc)) / qa;
                if (tt >= 0) {
                    // The cylinder solved above has no ends, so the hit counts only between a and
                    // b. Beyond them the end spheres decide.
                    float along = glm::dot(m + d * tt, axis);
                    if (along >= 0 && along * along <= len2) {
                        best = tt;
                        found = true;
                    }
                }
            }
        }
    }
    float tt;
    if (RaySphereLocal(o, d, a, r, tt) && tt < best) {
        best = tt;
        found = true;
    }
    if (RaySphereLocal(o, d, b, r, tt) && tt < best) {
        best = tt;
        found = true;
    }
    if (found) t = best;
    return found;
}

Bounds WorldShape::WorldBounds() const {
    // Half the size of the world box. Each rotated axis adds its absolute reach, so a box with
    // half sizes of 1 turned 45 degrees about z reaches about 1.41 along x and y.
    Vec3 ext(0);
    switch (kind) {
        case ShapeKind::Box:
            for (int i = 0; i < 3; ++i) ext += glm::abs(rot[i]) * half[i];
            break;
        case ShapeKind::Sphere:
            ext = Vec3(radius);
            break;
        case ShapeKind::Capsule:
            ext = glm::abs(rot[axis]) * halfSegment + Vec3(radius);
            break;
        case ShapeKind::Mesh: {
            if (!mesh || !mesh->shape) break;
            btVector3 lo, hi;
            mesh->shape->getAabb(btTransform::getIdentity(), lo, hi);
            Vec3 a = FromBt(lo) * scale, b = FromBt(hi) * scale;
            // A mesh need not be centred on its own origin, so its box has a centre to carry to
            // world space. The abs covers a negative scale, which swaps a and b.
            Vec3 c = (a + b) * 0.5f, h = glm::abs(b - a) * 0.5f;
            Vec3 e(0);
            for (int i = 0; i < 3; ++i) e += glm::abs(rot[i]) * h[i];
            return Bounds{ToWorld(c), e};
        }
    }
    return Bounds{pos, ext};
}

// ------------------------------------------------------------------ queries

bool RayShape(const WorldShape& s, const Vec3& origin, const Vec3& dir, float maxT, ShapeHit& hit) {
    // t is found in local space but used along the world ray, which works because the shape's size
    // and scale sit in its own fields and the frame change keeps lengths.
    Vec3 o = s.ToLocal(origin);
    Vec3 d = s.DirToLocal(dir);
    switch (s.kind) {
        case ShapeKind::Box: {
            float t, sign;
            int axis;
            if (!RayBoxLocal(o, d, s.half, t, axis, sign)) return false;
            // A negative t means the ray starts inside the box, which counts as no hit. The axis
            // stays -1 when no pair of faces was crossed.
            if (t < 0 || axis < 0 || t > maxT) return false;
            hit.t = t;
            hit.point = origin + dir * t;
            hit.normal = s.DirToWorld(Axis(axis) * sign);
            return true;
        }
        case ShapeKind::Sphere: {
            float t;
            if (!RaySphereLocal(o, d, Vec3(0), s.radius, t) || t > maxT) return false;
            hit.t = t;
            hit.point = origin + dir * t;
            hit.normal = s.DirToWorld(glm::normalize(o + d * t));
            return true;
        }
        case ShapeKind::Capsule: {
            Vec3 a, b;
            CapsuleEnds(s, a, b);
            float t;
            if (!RayCapsuleLocal(o, d, a, b, s.radius, t) || t > maxT) return false;
            Vec3 p = o + d * t;
            hit.t = t;
            hit.point = origin + dir * t;
            // The surface points straight away from the nearest point of the core segment, on the
            // side and the round ends alike.
            hit.normal = s.DirToWorld(glm::normalize(p - ClosestOnSegment(p, a, b)));
            return true;
        }
        case ShapeKind::Mesh: {
            if (!s.mesh || !s.mesh->shape) return false;
            MeshRay cb;
            cb.scale = s.scale;
            cb.o = o;
            cb.d = d;
            cb.best = maxT;
            // The ray's ends are unscaled only to walk the tree. The hit distance is measured on
            // the scaled triangles, so it needs no conversion.
            s.mesh->shape->performRaycast(&cb, ToBt(Unscale(o, s.scale)),
                                          ToBt(Unscale(o + d * maxT, s.scale)));
            if (!cb.found) return false;
            hit.t = cb.best;
            hit.point = origin + dir * cb.best;
            hit.normal = glm::normalize(s.DirToWorld(cb.n));
            return true;
        }
    }
    return false;
}

// Distance is zero for a point inside a box, sphere or capsule, with `closest` the point itself.
// `within` limits only the mesh search, and a mesh result may still exceed it, as a triangle can
// meet the search box's corner from further off; callers have to compare.
float PointShapeDistance(const WorldShape& s, const Vec3& p, Vec3& closest, float within) {
    Vec3 o = s.ToLocal(p);
    switch (s.kind) {
        case ShapeKind::Box: {
            Vec3 q = ClosestOnBox(o, s.half);
            closest = s.ToWorld(q);
            return glm::length(o - q);
        }
        case ShapeKind::Sphere: {
            float len = glm::length(o);
            // This also catches a point at the very centre, where the division below would have no
            // direction to work with.
            if (len <= s.radius) {
                closest = p;
                return 0;
            }
            closest = s.ToWorld(o * (s.radius / len));
            return len - s.radius;
        }
        case ShapeKind::Capsule: {
            Vec3 a, b;
            CapsuleEnds(s, a, b);
            Vec3 q = ClosestOnSegment(o, a, b);
            float len = glm::length(o - q);
            if (len <= s.radius) {
                closest = p;
                return 0;
            }
            closest = s.ToWorld(q + (o - q) * (s.radius / len));
            return len - s.radius;
        }
        case ShapeKind::Mesh: {
            closest = p;
            if (!s.mesh || !s.mesh->shape) return kBig;
            // Search outward: first a small box, then as far as asked (the
            // whole mesh unless told). Every triangle with a point within
            // a box's reach meets the box, so what is found there is exact,
            // and the triangles of a smaller box come in the same order.
            MeshDistance cb;
            cb.scale = s.scale;
            cb.p = o;
            btVector3 lo, hi;
            for (float reach : {std::min(1.0f, within), within}) {
                // With no limit the tree's own box is used, as a box of that reach would overflow
                // once divided by a small scale.
                if (reach == kBig) {
                    s.mesh->shape->getAabb(btTransform::getIdentity(), lo, hi);
                } else {
                    LocalBoundsToUnscaled(o - Vec3(reach), o + Vec3(reach), s.scale, lo, hi);
                }
                s.mesh->shape->processAllTriangles(&cb, lo, hi);
                // A find is final only within the reach. With `within` at 5, a triangle found 1.3
                // away in the first box may hide one at 1.1 just outside it, so the larger box is
                // searched too; one found at 0.7 ends the search. When `within` is 1 or less both
                // reaches are equal and one pass is enough.
                if (cb.bestSq <= reach * reach || reach == within) break;
            }
            if (cb.bestSq == kBig) return kBig;
            closest = s.ToWorld(cb.closest);
            return std::sqrt(cb.bestSq);
        }
    }
    return kBig;
}

bool SphereSweepShape(const WorldShape& s, const Vec3& origin, float radius, const Vec3& dir,
                      float maxT, ShapeHit& hit) {
    Vec3 o = s.ToLocal(origin);
    Vec3 d = s.DirToLocal(dir);
    float best = kBig;
    bool found = false;
    switch (s.kind) {
        case ShapeKind::Sphere: {
            float t;
            if (RaySphereLocal(o, d, Vec3(0), s.radius + radius, t)) {
                best = t;
                found = true;
            }
            break;
        }
        case ShapeKind::Capsule: {
            Vec3 a, b;
            CapsuleEnds(s, a, b);
            float t;
            if (RayCapsuleLocal(o, d, a, b, s.radius + radius, t)) {
                best = t;
                found = true;
            }
            break;
        }
        case ShapeKind::Box: {
            // The box grown by the radius: three slabs grown along one axis
            // each, plus a capsule on each of the twelve edges.
            for (int i = 0; i < 3; ++i) {
                // For half sizes of 1 and a radius of 0.5 the first slab is 1.5 by 1 by 1: a
                // sphere coming along x from -5 touches at t = 3.5. Growing all axes at once would
                // wrongly give the box sharp corners.
                Vec3 h = s.half;
                h[i] += radius;
                float t, sign;
                int axis;
                if (RayBoxLocal(o, d, h, t, axis, sign) && t >= 0 && t < best) {
                    best = t;
                    found = true;
                }
            }
            const Vec3& h = s.half;
            for (int axis = 0; axis < 3; ++axis) {
                // u and v are the two axes across the edge; their four sign pairs give the four
                // edges parallel to `axis`. Each corner is covered by the round ends of its
                // capsules.
                int u = (axis + 1) % 3, v = (axis + 2) % 3;
                for (float su : {-1.0f, 1.0f})
                    for (float sv : {-1.0f, 1.0f}) {
                        Vec3 a(0), b(0);
                        a[u] = b[u] = su * h[u];
                        a[v] = b[v] = sv * h[v];
                        a[axis] = -h[axis];
                        b[axis] = h[axis];
                        float t;
                        if (RayCapsuleLocal(o, d, a, b, radius, t) && t < best) {
                            best = t;
                            found = true;
                        }
                    }
            }
            break;
        }
        case ShapeKind::Mesh: {
            if (!s.mesh || !s.mesh->shape) return false;
            MeshSweep cb;
            cb.scale = s.scale;
            cb.o = o;
            cb.d = d;
            cb.r = radius;
            cb.best = maxT;
            // The tree is asked for every triangle in the box around the whole sweep, widened by
            // the radius so that those only brushed from the side are included.
            Vec3 end = o + d * maxT;
            btVector3 lo, hi;
            LocalBoundsToUnscaled(glm::min(o, end) - Vec3(radius), glm::max(o, end) + Vec3(radius),
                                  s.scale, lo, hi);
            s.mesh->shape->processAllTriangles(&cb, lo, hi);
            if (cb.found) {
                best = cb.best;
                found = true;
            }
            break;
        }
    }
    // Only the mesh branch has applied maxT so far; the other shapes are cut off here.
    if (!found || best > maxT) return false;
    // Where the sphere's centre is at first touch. The shape's nearest point to it is the contact
    // point.
    Vec3 c = origin + dir * best;
    Vec3 q;
    PointShapeDistance(s, c, q);
    hit.t = best;
    hit.point = q;
    Vec3 n = c - q;
    float len = glm::length(n);
    // The normal points from the surface to the sphere's centre. With a radius near zero the two
    // coincide and give no direction, so the normal faces back along the sweep.
    hit.normal = len > 1e-6f ? n / len : -dir;
    return true;
}

}  // namespace engine::physics_detail
