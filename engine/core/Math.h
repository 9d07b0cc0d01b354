#pragma once
// Vector and rotation helpers on glm with the game's conventions:
// x right, y up, z forward, left-handed, angles in degrees.
//
// Rotating +90 degrees about y turns forward into right; +90 about x turns
// forward into down. Euler angles (x, y, z) compose as z first, then x, then
// y (q = qy * qx * qz) and read back each in [0, 360).

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// RGBA colour, each channel 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

namespace math {

inline constexpr float kEpsilonNormal = 1e-5f;   ///< below this length a vector normalises to zero
inline constexpr float kVectorEqualSq = 1e-10f;  ///< squared distance under which vectors are equal
inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;

inline const Vec3 kZero{0, 0, 0};
inline const Vec3 kOne{1, 1, 1};
inline const Vec3 kUp{0, 1, 0};
inline const Vec3 kDown{0, -1, 0};
inline const Vec3 kRight{1, 0, 0};
inline const Vec3 kLeft{-1, 0, 0};
inline const Vec3 kForward{0, 0, 1};
inline const Vec3 kBack{0, 0, -1};

/// Quaternion from components in (x, y, z, w) order, the order data and text use.
inline Quat QuatXYZW(float x, float y, float z, float w) {
    return Quat(w, x, y, z);
}
inline Quat Identity() {
    return Quat(1, 0, 0, 0);
}

/// Unit vector, or zero when |v| < 1e-5.
Vec3 Normalized(const Vec3& v);
/// Squared length of the difference below 1e-10.
bool Equal(const Vec3& a, const Vec3& b);

float Clamp(float v, float lo, float hi);
float Clamp01(float v);
float Lerp(float a, float b, float t);  ///< t clamped to [0, 1]
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float v);      ///< 0 when a == b
Vec3 Lerp(const Vec3& a, const Vec3& b, float t);  ///< t clamped to [0, 1]
Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float t);
/// Spherical interpolation of vectors as directions: the direction turns
/// from a's toward b's by t of the angle between them, in their common
/// plane, and the length goes linearly from |a| to |b|. t is clamped to
/// [0, 1]. Opposite directions turn through world up (through world right
/// when they lie along up). When either vector is shorter than 1e-5 there is
/// no direction to turn, and the result is the linear interpolation.
Vec3 Slerp(const Vec3& a, const Vec3& b, float t);
/// Slerp without the clamp: the turn and the length are extrapolated past
/// a and b (the length never below zero).
Vec3 SlerpUnclamped(const Vec3& a, const Vec3& b, float t);
float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance);
/// Shortest signed difference between two angles in degrees, in (-180, 180].
float DeltaAngle(float from, float to);
float LerpAngle(float a, float b, float t);
float MoveTowardsAngle(float current, float target, float maxDelta);
/// t wrapped into [0, length).
float Repeat(float t, float length);
float PingPong(float t, float length);
/// Critically damped spring toward target; velocity is the caller's state.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = INFINITY);
Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime,
                float deltaTime, float maxSpeed = INFINITY);

/// Unsigned angle between two vectors in degrees, 0 when either is zero.
float Angle(const Vec3& a, const Vec3& b);
/// Angle from a to b in degrees, positive when turning about axis (left-handed).
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);
Vec3 ProjectOnPlane(const Vec3& v, const Vec3& planeNormal);
Vec3 Project(const Vec3& v, const Vec3& onNormal);
Vec3 ClampMagnitude(const Vec3& v, float maxLength);

/// Rotation by degrees about an axis.
Quat AngleAxis(float degrees, const Vec3& axis);
/// Rotation from Euler angles in degrees, applied z, then x, then y.
Quat Euler(const Vec3& degrees);
inline Quat Euler(float x, float y, float z) {
    return Euler(Vec3(x, y, z));
}
/// Euler angles in degrees of a rotation, each in [0, 360).
Vec3 ToEuler(const Quat& q);
/// Rotation whose forward is `forward` and whose up is as near `up` as can be.
/// Identity when forward is zero.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
/// Smallest rotation turning direction a into direction b.
Quat FromToRotation(const Vec3& a, const Vec3& b);
/// Angle in degrees between two rotations.
float Angle(const Quat& a, const Quat& b);
Quat Slerp(const Quat& a, const Quat& b, float t);  ///< t clamped to [0, 1]
Quat SlerpUnclamped(const Quat& a, const Quat& b, float t);
Quat Lerp(const Quat& a, const Quat& b, float t);  ///< normalised lerp, t clamped
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
Quat Inverse(const Quat& q);
/// Inline: a skeleton normalises twice per bone and step, and a call costs
/// as much as the arithmetic.
inline Quat Normalize(const Quat& q) { return glm::normalize(q); }

/// Degrees wrapped into [0, 360).
float WrapDegrees360(float d);

}  // namespace math

/// Axis-aligned box given by its centre and half extents.
struct Bounds {
    Vec3 center{0};
    Vec3 extents{0};
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.0f; }
    void Encapsulate(const Vec3& p);
    void Encapsulate(const Bounds& b);
    bool Contains(const Vec3& p) const;
    bool Intersects(const Bounds& b) const;
    /// The box holding this one after a transform by m.
    Bounds Transformed(const Mat4& m) const;
};

struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
