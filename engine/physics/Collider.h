#pragma once
// Collider: the shape of a scene object for physics and queries. A collider
// belongs to the nearest enabled RigidBody at or above its object (several
// colliders under one body make a compound); without one it is static.
// A trigger detects what enters it (OnTriggerEnter) but stops nothing.
//
// Colliders take part while they are enabled and their object is active.
// Static colliders also describe themselves to the navigation builder
// (StaticGeometry).

#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/StaticGeometry.h"
#include "engine/physics/PhysicsMaterial.h"

namespace engine {

class RigidBody;
template <class T>
class Fields;
struct MeshColliderData;

namespace physics_detail {
struct ColliderState;
}

class Collider : public Behaviour, public StaticGeometry {
public:
    /// The geometry a collider describes, in its object's local space and
    /// before the object's scale.
    struct LocalShape {
        enum class Kind { Box, Sphere, Capsule, Mesh };
        Kind kind = Kind::Box;
        Vec3 center{0};
        Vec3 size{1};       ///< box: full edge lengths
        float radius = 0.5f;  ///< sphere, capsule
        float height = 2.0f;  ///< capsule: end to end, caps included
        int direction = 1;  ///< capsule axis: 0 x, 1 y, 2 z
        std::shared_ptr<const MeshColliderData> mesh;
        bool convex = false;
    };

    Collider() = default;
    Collider(const Collider& o);
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool value);
    const PhysicsMaterial& material() const { return material_; }
    void SetMaterial(const PhysicsMaterial& value);

    /// The body this collider moves with, or null for a static collider.
    RigidBody* attachedRigidBody() const;
    /// World-space box around the shape as it is now.
    Bounds bounds() const;
    /// The point of the shape nearest to `point` (itself when inside).
    Vec3 ClosestPoint(const Vec3& point) const;

    virtual LocalShape localShape() const = 0;

    // ---- lifecycle
    void OnEnable() override;
    void OnDisable() override;

    // ---- StaticGeometry
    bool IsStaticGeometry() const override;
    void AppendWorldTriangles(std::vector<Vec3>& vertices) const override;

    static void Describe(Fields<Collider>& f);

    // ---- used by the physics world
    physics_detail::ColliderState* state() const { return state_; }
    void SetState(physics_detail::ColliderState* s) { state_ = s; }

protected:
    /// Setters of derived shapes call this so the physics copy follows.
    void ShapeChanged();
    /// Sets a shape field and rebuilds the physics copy only when the value
    /// differs: characters write their capsule every frame, and a rebuild
    /// takes the whole body out of the broadphase and puts it back.
    template <class T>
    void ChangeShape(T& field, const T& value) {
        if (field == value) return;
        field = value;
        ShapeChanged();
    }

private:
    bool isTrigger_ = false;
    PhysicsMaterial material_;
    physics_detail::ColliderState* state_ = nullptr;  // never copied
};

}  // namespace engine
