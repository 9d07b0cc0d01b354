/*
 * Computes world-space rotations that bend a two-segment limb onto a target or turn a single bone
 * toward one. FromTo supplies the shortest-arc rotation for both solvers, which multiply it in
 * front of the bone's current rotation. SolveTwoBone first places the middle joint, then turns the
 * upper bone and the middle bone in that order.
 */
#include "engine/animation/IKSolver.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace engine::ik {

Quat FromTo(const Vec3& a, const Vec3& b) {
    Vec3 na = math::Normalized(a), nb = math::Normalized(b);
    if (na == Vec3(0) || nb == Vec3(0)) return math::Identity();
    float d = glm::dot(na, nb);
    if (d < -0.999999f) {
        // Opposite directions leave the half-way quaternion near zero, so any axis perpendicular
        // to na is used; kUp steps in when na runs along kRight.
        Vec3 axis = glm::cross(math::kRight, na);
        if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(math::kUp, na);
        return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
    }
    // Half-way form: exact for small angles, where acos loses them.
    Vec3 c = glm::cross(na, nb);
    return glm::normalize(Quat(1.0f + d, c.x, c.y, c.z));
}

namespace {

/// The part of v across the unit direction `dir`, normalised; zero when v
/// lies along it.
Vec3 Across(const Vec3& v, const Vec3& dir) {
    Vec3 p = v - dir * glm::dot(v, dir);
    return glm::dot(p, p) < 1e-10f ? Vec3(0) : glm::normalize(p);
}

}  // namespace

void SolveTwoBone(Transform& upper, Transform& mid, Transform& end, const Vec3& target, const Vec3& pole,
                  const Vec3& fallbackBend) {
    const Vec3 a = upper.position();
    const Vec3 b = mid.position();
    const Vec3 c = end.position();
    const float l1 = glm::length(b - a), l2 = glm::length(c - b);
    if (l1 < 1e-6f || l2 < 1e-6f) return;
    Vec3 toTarget = target - a;
    float dist = glm::length(toTarget);
    if (dist < 1e-6f) return;
    const Vec3 dir = toTarget / dist;
    // Reach is kept a hair inside full stretch and fold so the bend plane
    // stays defined.
    const float reach = std::clamp(dist, std::abs(l1 - l2) + 1e-5f, l1 + l2 - 1e-5f);

    Vec3 bend = Across(pole - a, dir);
    if (bend == Vec3(0)) bend = Across(b - a, dir);
    if (bend == Vec3(0)) bend = Across(fallbackBend, dir);
    if (bend == Vec3(0)) bend = Across(math::kForward, dir);
    if (bend == Vec3(0)) bend = Across(math::kUp, dir);

    // Law of cosines for the angle at the upper joint. Segments of 1 and 1 with reach 1 give cosA
    // 0.5 and sinA 0.866, so the knee sits 0.5 along dir and 0.866 toward bend.
    float cosA = std::clamp((l1 * l1 + reach * reach - l2 * l2) / (2.0f * l1 * reach), -1.0f, 1.0f);
    float sinA = std::sqrt(std::max(0.0f, 1.0f - cosA * cosA));
    const Vec3 knee = a + dir * (l1 * cosA) + bend * (l1 * sinA);

    upper.SetRotation(FromTo(b - a, knee - a) * upper.rotation());
    // Read again here, because turning upper has carried mid and end along with it.
    const Vec3 k = mid.position();
    const Vec3 reached = a + dir * reach;
    mid.SetRotation(FromTo(end.position() - k, reached - k) * mid.rotation());
}

void TurnToward(Transform& bone, const Vec3& forward, const Vec3& target, float weight, float maxDegrees) {
    weight = math::Clamp01(weight);
    if (weight <= 0.0f) return;
    Vec3 to = target - bone.position();
    if (glm::dot(to, to) < 1e-10f) return;
    Quat q = FromTo(forward, to);
    float angle = math::Angle(forward, to);
    // The limit applies before the weight: 90 degrees away, a limit of 60 and weight 0.5 turn the
    // bone 30 degrees, a third of q.
    float allowed = std::min(angle, std::max(0.0f, maxDegrees)) * weight;
    if (angle < 1e-4f) return;
    bone.SetRotation(math::Slerp(math::Identity(), q, allowed / angle) * bone.rotation());
}

}  // namespace engine::ik
