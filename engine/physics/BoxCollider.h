#pragma once
// BoxCollider: a box of `size` around `center`, along the object's axes.

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
public:
    const Vec3& center() const { return center_; }
    void SetCenter(const Vec3& v);
    /// Full edge lengths in local units, each >= 0.
    const Vec3& size() const { return size_; }
    void SetSize(const Vec3& v);

    LocalShape localShape() const override;
    static void Describe(Fields<BoxCollider>& f);

private:
    Vec3 center_{0};
    Vec3 size_{1};
};

}  // namespace engine
