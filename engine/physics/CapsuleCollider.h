#pragma once
// CapsuleCollider: a cylinder with half-sphere caps around `center`, along
// the object's local y axis unless `direction` says x (0) or z (2).
// `height` runs from cap tip to cap tip; a height below twice the radius
// makes a sphere.

#include "engine/core/CapsuleShape.h"
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider final : public Collider, public CapsuleShape {
public:
    const Vec3& center() const { return center_; }
    void SetCenter(const Vec3& v);
    float radius() const { return radius_; }
    void SetRadius(float v);  ///< metres before scale, >= 0
    float height() const { return height_; }
    void SetHeight(float v);  ///< metres before scale, >= 0
    int direction() const { return direction_; }
    void SetDirection(int axis);  ///< 0 x, 1 y, 2 z

    LocalShape localShape() const override;
    /// The capsule in world space, scaled like the collider (cloth reads it).
    bool WorldCapsule(Vec3& pointA, Vec3& pointB, float& radius) const override;
    static void Describe(Fields<CapsuleCollider>& f);

private:
    Vec3 center_{0};
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace engine
