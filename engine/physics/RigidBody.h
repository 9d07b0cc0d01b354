#pragma once
// RigidBody: makes its object (and the colliders at or below it that have no
// nearer body) move under physics. Dynamic bodies write their pose back to
// the transform after each step; kinematic bodies follow their transform and
// push dynamic ones; moving the transform of a dynamic body teleports it
// before the next step and keeps its velocity.
//
// The body's centre of mass and inertia come from its colliders (triggers
// included, so switching a limb to a trigger does not move its pivot).

#include <cstdint>
#include <utility>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/data/FieldCodec.h"

namespace engine {

template <class T>
class Fields;

namespace physics_detail {
struct BodyState;
}

enum class ForceMode {
    Force,           ///< newtons, over the next step
    Acceleration,    ///< m/s², over the next step, whatever the mass
    Impulse,         ///< newton-seconds, at once
    VelocityChange,  ///< m/s, at once, whatever the mass
};

/// Axes a body may not move along or turn about (world axes).
enum RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

template <>
struct EnumNames<RigidbodyConstraints> {
    static constexpr bool kFlags = true;
    static constexpr std::pair<RigidbodyConstraints, const char*> values[] = {
        {None, "None"},
        {FreezePositionX, "FreezePositionX"},
        {FreezePositionY, "FreezePositionY"},
        {FreezePositionZ, "FreezePositionZ"},
        {FreezeRotationX, "FreezeRotationX"},
        {FreezeRotationY, "FreezeRotationY"},
        {FreezeRotationZ, "FreezeRotationZ"},
        {FreezePosition, "FreezePosition"},
        {FreezeRotation, "FreezeRotation"},
        {FreezeAll, "FreezeAll"},
    };
};

class RigidBody final : public Behaviour {
public:
    RigidBody() = default;
    RigidBody(const RigidBody& o);
    ~RigidBody() override;

    float mass() const { return mass_; }
    void SetMass(float kg);  ///< kilograms, clamped to at least 1e-7
    /// Linear drag, 1/s (0: none).
    float drag() const { return drag_; }
    void SetDrag(float v);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float v);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool v);
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool v);
    RigidbodyConstraints constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints c);
    /// True when all three rotation axes are frozen.
    bool freezeRotation() const { return (constraints_ & FreezeRotation) == FreezeRotation; }
    void SetFreezeRotation(bool v);

    /// m/s, world space. Writing it on a kinematic body does nothing.
    Vec3 velocity() const;
    void SetVelocity(const Vec3& v);
    /// Degrees per second about each world axis.
    Vec3 angularVelocity() const;
    void SetAngularVelocity(const Vec3& v);
    /// Length of the velocity, m/s.
    float speed() const;
    /// World position of the centre of mass.
    Vec3 worldCenterOfMass() const;
    /// Velocity of the body's material at a world point, m/s.
    Vec3 GetPointVelocity(const Vec3& worldPoint) const;

    /// Pushes the body at its centre of mass. Does nothing on a kinematic body.
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    /// Pushes the body at a world point (it also starts to turn).
    void AddForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode = ForceMode::Force);
    /// Turns the body: newton-metres (Force), or their equivalents per mode.
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    // ---- lifecycle
    void OnEnable() override;
    void OnDisable() override;

    static void Describe(Fields<RigidBody>& f);

    // ---- used by the physics world
    physics_detail::BodyState* state() const { return state_; }
    void SetState(physics_detail::BodyState* s) { state_ = s; }
    /// Velocities kept while no physics body exists (before enabling).
    Vec3 storedVelocity{0};
    Vec3 storedAngularVelocity{0};

private:
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    RigidbodyConstraints constraints_ = None;
    physics_detail::BodyState* state_ = nullptr;  // never copied
};

}  // namespace engine
