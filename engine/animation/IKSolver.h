#pragma once
// The animator's IK solvers, on plain transforms so they can be used and
// tested on their own. All positions are world space.

#include "engine/core/Math.h"

namespace engine {

class Transform;

namespace ik {

/// The exact smallest rotation from direction a to direction b (also for
/// tiny angles); identity when either is zero.
Quat FromTo(const Vec3& a, const Vec3& b);

/// Bends a limb of three joints (upper -> mid -> end, each the parent of the
/// next or above it) so that `end` reaches `target`, or points at it as far
/// as the limb reaches. The middle joint bends toward `pole` (a world point:
/// the knee or elbow hint); a pole on the limb's line keeps the current bend
/// plane, or uses `fallbackBend` (a direction) for a straight limb.
void SolveTwoBone(Transform& upper, Transform& mid, Transform& end, const Vec3& target, const Vec3& pole,
                  const Vec3& fallbackBend);

/// Turns `bone` about its position so that `forward` (its current world
/// facing) turns toward `target`, by `weight` (0..1) of the way and at most
/// `maxDegrees` in all.
void TurnToward(Transform& bone, const Vec3& forward, const Vec3& target, float weight, float maxDegrees);

}  // namespace ik
}  // namespace engine
