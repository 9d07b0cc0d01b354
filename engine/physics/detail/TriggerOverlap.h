#pragma once
// How far apart two colliders are, worked out directly for the shapes a
// trigger pair usually holds (boxes, spheres, capsules). A trigger only needs
// to know whether something touches it, not where and how deep, and a crowd
// of animated limb triggers brushing each other and the creatures' capsules
// made Bullet's general contact search the largest cost of a level frame.

#include "engine/physics/detail/QueryGeometry.h"

namespace engine::physics_detail {

/// The gap in metres between the two shapes where they are now: positive
/// when apart (for two boxes a lower bound of it), zero or below when they
/// touch or overlap. False when either is a mesh, which this does not cover.
bool ShapeGap(const WorldShape& a, const WorldShape& b, float& gap);

}  // namespace engine::physics_detail
