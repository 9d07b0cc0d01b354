#pragma once
// What a collision contact tells the behaviours of the two objects.

#include <array>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Collider;
class RigidBody;
class SceneObject;
class Transform;

struct ContactPoint {
    Vec3 point{0};   ///< world position, metres
    Vec3 normal{0};  ///< unit, pointing from the other collider toward this one
    float separation = 0;  ///< metres; negative while the surfaces overlap
};

/// Handed to OnCollisionEnter of the behaviours on one side of a new contact:
/// `collider` / `body` are the OTHER side, `thisCollider` the receiving side.
struct Collision {
    Ref<Collider> collider;
    Ref<RigidBody> body;  ///< the other side's body, empty for a static collider
    Ref<Collider> thisCollider;
    /// Velocity of the other side minus this side's, m/s, taken just before
    /// the step in which they met (what the impact was, not what is left).
    Vec3 relativeVelocity{0};
    std::array<ContactPoint, 4> contacts{};
    int contactCount = 0;

    SceneObject* sceneObject() const;  ///< the other collider's object
    Transform* transform() const;      ///< the other collider's transform
};

}  // namespace engine
