#pragma once
// SphereCollider: a ball of `radius` around `center`; the largest of the
// object's scale axes scales the radius.

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider final : public Collider {
public:
    const Vec3& center() const { return center_; }
    void SetCenter(const Vec3& v);
    float radius() const { return radius_; }
    void SetRadius(float v);  ///< metres before scale, >= 0

    LocalShape localShape() const override;
    static void Describe(Fields<SphereCollider>& f);

private:
    Vec3 center_{0};
    float radius_ = 0.5f;
};

}  // namespace engine
