/*
 * Scalar, vector, quaternion and box helpers that keep no state between calls; the spring's
 * velocity lives with the caller. Higher helpers lean on lower ones: angle functions reduce to a
 * shortest signed difference built on wrapping, and clamped interpolations mostly pass a limited t
 * to the same formula. Degenerate input such as zero vectors or parallel axes is caught before the
 * division or root it would spoil, and gets a fixed answer.
 */
#include "engine/core/Math.h"

namespace engine::math {

Vec3 Normalized(const Vec3& v) {
    float len = glm::length(v);
    // The short case is exactly zero, so AngleAxis, LookRotation and FromToRotation can test for
    // it with ==.
    return len < kEpsilonNormal ? Vec3(0) : v / len;
}

bool Equal(const Vec3& a, const Vec3& b) {
    Vec3 d = a - b;
    return glm::dot(d, d) < kVectorEqualSq;
}

float Clamp(float v, float lo, float hi) {
    // NaN fails both comparisons and passes through unchanged.
    return v < lo ? lo : (v > hi ? hi : v);
}
float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
float InverseLerp(float a, float b, float v) {
    // Works for descending ranges too: a = 10, b = 0, v = 4 gives -6 / -10 = 0.6.
    return a == b ? 0.0f : Clamp01((v - a) / (b - a));
}
Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * Clamp01(t);
}
Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * t;
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance) {
    Vec3 d = target - current;
    float len = glm::length(d);
    // The zero test matters when maxDistance is negative, which moves away from the target: with
    // no distance there is no direction to divide out.
    if (len <= maxDistance || len == 0.0f) return target;
    return current + d / len * maxDistance;
}

float Repeat(float t, float length) {
    if (length <= 0.0f) return 0.0f;
    // floor, unlike fmod, carries negative t upward: t = -1, length = 3 gives -1 + 3 = 2. The
    // clamp catches rounding just outside the range.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    // A triangle wave of period 2 * length: t = 4, length = 3 gives 3 - |4 - 3| = 2, already on
    // the way back.
    return length - std::fabs(t - length);
}

float DeltaAngle(float from, float to) {
    float d = Repeat(to - from, 360.0f);
    // From 350 to 10 the difference -340 wraps to 20; from 10 to 350 it is 340, which becomes -20.
    return d > 180.0f ? d - 360.0f : d;
}

float LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    float d = DeltaAngle(current, target);
    if (-maxDelta < d && d < maxDelta) return target;
    // Heads for current + d, not target, to take the short way round. The result is not wrapped:
    // 350 toward 10 by 5 gives 355, and later steps may pass 360.
    return MoveTowards(current, current + d, maxDelta);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float original = target;
    float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    // The spring pulls toward this nearer point when the distance was limited; the real target
    // stays in `original` for the overshoot test.
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    float out = target + (change + temp) * exp;
    // Never overshoot the target.
    if ((original - current > 0.0f) == (out > original)) {
        out = original;
        velocity = deltaTime > 0 ? (out - original) / deltaTime : 0.0f;
    }
    return out;
}

Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime,
                float deltaTime, float maxSpeed) {
    Vec3 out;
    for (int i = 0; i < 3; ++i)
        out[i] = SmoothDamp(current[i], target[i], velocity[i], smoothTime, deltaTime, maxSpeed);
    // Limiting each axis alone would let a diagonal step be longer than the limit, so the whole
    // step is limited again.
    return ClampMagnitude(out - current, maxSpeed * std::max(0.0001f, smoothTime)) + current;
}

float Angle(const Vec3& a, const Vec3& b) {
    float denom = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine slightly past 1, where acos returns NaN.
    float c = Clamp(glm::dot(a, b) / denom, -1.0f, 1.0f);
    return std::acos(c) * kRad2Deg;
}

float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
    float a = Angle(from, to);
    float s = glm::dot(axis, glm::cross(from, to));
    // Forward to right about up: the cross product is up, so the angle is +90. A zero s counts as
    // positive.
    return s < 0.0f ? -a : a;
}

Vec3 ProjectOnPlane(const Vec3& v, const Vec3& n) {
    float sq = glm::dot(n, n);
    // A zero normal removes nothing here and yields zero in Project, so the two results still add
    // up to v. Dividing by sq lets n have any length.
    if (sq < 1e-15f) return v;
    return v - n * (glm::dot(v, n) / sq);
}

Vec3 Project(const Vec3& v, const Vec3& n) {
    float sq = glm::dot(n, n);
    if (sq < 1e-15f) return Vec3(0);
    return n * (glm::dot(v, n) / sq);
}

Vec3 ClampMagnitude(const Vec3& v, float maxLength) {
    float sq = glm::dot(v, v);
    if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
    return v;
}

Quat AngleAxis(float degrees, const Vec3& axis) {
    Vec3 n = Normalized(axis);
    if (n == Vec3(0)) return Identity();
    return glm::angleAxis(degrees * kDeg2Rad, n);
}

Quat Euler(const Vec3& d) {
    return AngleAxis(d.y, kUp) * AngleAxis(d.x, kRight) * AngleAxis(d.z, kForward);
}

float WrapDegrees360(float d) {
    float r = std::fmod(d, 360.0f);
    if (r < 0.0f) r += 360.0f;
    if (r >= 360.0f) r = 0.0f;  // -1e-7 + 360 rounds up to 360
    return r + 0.0f;            // turns -0 into 0
}

Vec3 ToEuler(const Quat& qIn) {
    // For R = Ry * Rx * Rz: forward = (sin y cos x, -sin x, cos y cos x),
    // right.y = sin z cos x and up.y = cos z cos x.
    Quat q = glm::normalize(qIn);
    Vec3 fwd = q * kForward;
    Vec3 right = q * kRight;
    Vec3 up = q * kUp;
    float sx = Clamp(-fwd.y, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Within about 0.26 degrees of vertical, cos x is nearly 0 and both atan2 calls below would
    // work on rounding noise.
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(fwd.x, fwd.z);
        z = std::atan2(right.y, up.y);
    } else {
        // Looking straight up or down: z is folded into y.
        z = 0.0f;
        y = std::atan2(-right.z, right.x);
    }
    return Vec3(WrapDegrees360(x * kRad2Deg), WrapDegrees360(y * kRad2Deg),
                WrapDegrees360(z * kRad2Deg));
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    Vec3 f = Normalized(forward);
    if (f == Vec3(0)) return Identity();
    Vec3 r = glm::cross(up, f);
    if (glm::dot(r, r) < 1e-12f) {
        // Up parallel to forward: pick any perpendicular right.
        r = glm::cross(std::fabs(f.y) < 0.9f ? kUp : kForward, f);
    }
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    // The columns are the images of x, y and z. Both cross products must keep their operand order,
    // or the matrix would mirror and match no rotation.
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

Quat FromToRotation(const Vec3& a, const Vec3& b) {
    Vec3 na = Normalized(a), nb = Normalized(b);
    if (na == Vec3(0) || nb == Vec3(0)) return Identity();
    float d = Clamp(glm::dot(na, nb), -1.0f, 1.0f);
    if (d > 0.999999f) return Identity();
    // Opposite directions have a zero cross product and so no axis of their own: any perpendicular
    // serves for the half turn, from world up when na lies along x.
    if (d < -0.999999f) {
        Vec3 axis = glm::cross(kRight, na);
        if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(kUp, na);
        return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
    }
    return glm::normalize(glm::rotation(na, nb));
}

float Angle(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, hence fabs; the dot is the cosine of half the angle, hence
    // the doubling. Tiny angles return exactly 0, which RotateTowards tests before dividing.
    float d = std::min(std::fabs(glm::dot(a, b)), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

Vec3 SlerpUnclamped(const Vec3& a, const Vec3& b, float t) {
    const float la = glm::length(a), lb = glm::length(b);
    if (la < kEpsilonNormal || lb < kEpsilonNormal) return LerpUnclamped(a, b, t);
    const Vec3 ua = a / la, ub = b / lb;
    const float angle = std::acos(std::clamp(glm::dot(ua, ub), -1.0f, 1.0f));
    Vec3 axis = glm::cross(ua, ub);
    if (glm::dot(axis, axis) < 1e-12f) {
        // The cross product vanishes for equal and for opposite directions; the angle, near 0 or
        // near pi, tells them apart.
        if (angle < 1.0f) return ua * std::max(0.0f, la + (lb - la) * t);
        // Opposite: no plane is given, so take the one through world up.
        axis = glm::cross(ua, std::abs(ua.y) < 0.9f ? kUp : kRight);
    }
    // Rodrigues' formula for an axis perpendicular to ua.
    const Vec3 side = glm::cross(glm::normalize(axis), ua);
    // Forward of length 1 to right of length 3 at t = 0.5 turns 45 degrees and has length 2: about
    // (1.41, 0, 1.41).
    const float turn = angle * t;
    const Vec3 dir = ua * std::cos(turn) + side * std::sin(turn);
    return dir * std::max(0.0f, la + (lb - la) * t);
}
Vec3 Slerp(const Vec3& a, const Vec3& b, float t) {
    return SlerpUnclamped(a, b, Clamp01(t));
}

Quat SlerpUnclamped(const Quat& a, const Quat& b, float t) {
    return glm::normalize(glm::slerp(a, b, t));
}
Quat Slerp(const Quat& a, const Quat& b, float t) {
    return SlerpUnclamped(a, b, Clamp01(t));
}

Quat Lerp(const Quat& a, const Quat& bIn, float t) {
    t = Clamp01(t);
    // Flipping the sign keeps the rotation but makes the blend take the shorter way, and keeps the
    // sum away from zero.
    Quat b = glm::dot(a, bIn) < 0.0f ? -bIn : bIn;
    return glm::normalize(Quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                               a.z + (b.z - a.z) * t));
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

Quat Inverse(const Quat& q) {
    return glm::inverse(q);
}

}  // namespace engine::math

namespace engine {

void Bounds::Encapsulate(const Vec3& p) {
    // A default Bounds is a point at the origin, which stays inside as the box grows; start from
    // the first point to avoid that.
    Vec3 lo = glm::min(min(), p), hi = glm::max(max(), p);
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
}

void Bounds::Encapsulate(const Bounds& b) {
    // Two opposite corners are enough for an axis-aligned box.
    Encapsulate(b.min());
    Encapsulate(b.max());
}

bool Bounds::Contains(const Vec3& p) const {
    Vec3 lo = min(), hi = max();
    return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& b) const {
    // Comparisons include equality, so boxes that only touch intersect.
    Vec3 alo = min(), ahi = max(), blo = b.min(), bhi = b.max();
    return alo.x <= bhi.x && ahi.x >= blo.x && alo.y <= bhi.y && ahi.y >= blo.y && alo.z <= bhi.z &&
           ahi.z >= blo.z;
}

Bounds Bounds::Transformed(const Mat4& m) const {
    Vec3 c = Vec3(m * Vec4(center, 1.0f));
    Vec3 e(0);
    // Absolute matrix entries give the furthest reach on each axis: a cube of extents 1 turned 45
    // degrees about y gets x extent 0.707 + 0.707 = 1.414. m[k][axis] is column k, row axis.
    // Nothing divides by w, so m must be affine.
    for (int axis = 0; axis < 3; ++axis)
        for (int k = 0; k < 3; ++k) e[axis] += std::fabs(m[k][axis]) * extents[k];
    return Bounds{c, e};
}

}  // namespace engine
