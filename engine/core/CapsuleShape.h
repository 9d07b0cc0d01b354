#pragma once
// CapsuleShape: components that can report a capsule in world space.
// Capsule colliders implement it; cloth collides with the capsules it is
// given without knowing the physics engine.

#include "engine/core/Math.h"

namespace engine {

class CapsuleShape {
public:
    virtual ~CapsuleShape() = default;
    /// The capsule's two cap centres and radius in world space (metres);
    /// false when the shape takes no part now (disabled or inactive).
    virtual bool WorldCapsule(Vec3& pointA, Vec3& pointB, float& radius) const = 0;
};

}  // namespace engine
