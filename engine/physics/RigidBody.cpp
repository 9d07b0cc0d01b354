/*
 * Holds a body's settings and hands them, with velocities and forces, to Bullet. The pointer
 * state_ decides the route: while it is null, values stay in members, and once the physics world
 * has set it, calls go to the Bullet body behind it. Enabling and disabling the component add and
 * remove that body. Setting changes are only announced to the world, so code that needs them in
 * effect calls Flush first and then reads state_ again. Angular velocity is in degrees on this
 * class's interface and in radians inside Bullet.
 */
#include "engine/physics/RigidBody.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace engine {

using namespace physics_detail;

// Reads the velocities through the getters, so a copy of a live body starts with its present
// motion. state_ stays null in the copy, which has no physics body until it gets its own.
RigidBody::RigidBody(const RigidBody& o)
    : Behaviour(o),
      storedVelocity(o.velocity()),
      storedAngularVelocity(o.angularVelocity()),
      mass_(o.mass_),
      drag_(o.drag_),
      angularDrag_(o.angularDrag_),
      useGravity_(o.useGravity_),
      isKinematic_(o.isKinematic_),
      constraints_(o.constraints_) {}

RigidBody::~RigidBody() {
    if (state_)
        if (auto* impl = ImplOf(*this)) impl->RemoveBody(*this);
}

void RigidBody::OnEnable() {
    if (auto* impl = ImplOf(*this)) impl->AddBody(*this);
}

void RigidBody::OnDisable() {
    if (auto* impl = ImplOf(*this)) impl->RemoveBody(*this);
}

void RigidBody::SetMass(float kg) {
    // The negated test also catches NaN, which fails every comparison: NaN, 0 and -5 all become
    // 1e-7.
    if (!(kg > 1e-7f)) kg = 1e-7f;
    if (mass_ == kg) return;
    mass_ = kg;
    if (state_) ImplOf(*this)->BodyChanged(*this);
}

void RigidBody::SetDrag(float v) {
    // The argument order matters: with 0 first, std::max returns 0 for NaN as well as for negative
    // drag.
    drag_ = std::max(0.0f, v);
    if (state_) ImplOf(*this)->BodySettingsChanged(*this);
}

void RigidBody::SetAngularDrag(float v) {
    angularDrag_ = std::max(0.0f, v);
    if (state_) ImplOf(*this)->BodySettingsChanged(*this);
}

void RigidBody::SetUseGravity(bool v) {
    if (useGravity_ == v) return;
    useGravity_ = v;
    if (state_) ImplOf(*this)->BodySettingsChanged(*this);
}

void RigidBody::SetIsKinematic(bool v) {
    if (isKinematic_ == v) return;
    isKinematic_ = v;
    // state_->kinematic keeps the value of the last build until the world handles this change, so
    // it can differ from isKinematic_ for a while.
    if (state_) ImplOf(*this)->BodyChanged(*this);
}

void RigidBody::SetConstraints(RigidbodyConstraints c) {
    constraints_ = c;
    if (state_) ImplOf(*this)->BodySettingsChanged(*this);
}

void RigidBody::SetFreezeRotation(bool v) {
    // Only the three rotation bits change, so frozen positions survive: FreezePositionX (2)
    // becomes 114 when set and 2 again when cleared.
    SetConstraints(static_cast<RigidbodyConstraints>(v ? (constraints_ | FreezeRotation)
                                                       : (constraints_ & ~FreezeRotation)));
}

namespace {

/// A body's velocities, also while it lives outside Bullet's world.
void Motion(const RigidBody& rb, btVector3& linear, btVector3& angular) {
    const BodyState& b = *rb.state();
    // Needs a non-null state, which the callers check. The world is asked first because a body
    // kept outside Bullet's world gets its velocity from its recent poses.
    if (auto* impl = ImplOf(rb)) {
        impl->BodyMotion(b, linear, angular);
        return;
    }
    linear = b.body->getLinearVelocity();
    angular = b.body->getAngularVelocity();
}

}  // namespace

Vec3 RigidBody::velocity() const {
    if (!state_) return storedVelocity;
    btVector3 linear, angular;
    Motion(*this, linear, angular);
    return FromBt(linear);
}

void RigidBody::SetVelocity(const Vec3& v) {
    if (!state_) {
        storedVelocity = v;
        return;
    }
    if (isKinematic_) return;
    if (state_->kinematic) ImplOf(*this)->Flush();  // made dynamic since the last build
    // Flush can change the state, so both conditions are tested again before the body is touched.
    if (!state_ || state_->kinematic) return;
    state_->body->setLinearVelocity(ToBt(v));
    // Bullet does not move a sleeping body, so a non-zero velocity has to wake it; writing zero
    // leaves a resting body asleep.
    if (v != Vec3(0)) state_->body->activate(true);
}

Vec3 RigidBody::angularVelocity() const {
    if (!state_) return storedAngularVelocity;
    btVector3 linear, angular;
    Motion(*this, linear, angular);
    return FromBt(angular) * math::kRad2Deg;
}

void RigidBody::SetAngularVelocity(const Vec3& v) {
    if (!state_) {
        storedAngularVelocity = v;
        return;
    }
    if (isKinematic_) return;
    if (state_->kinematic) ImplOf(*this)->Flush();  // made dynamic since the last build
    if (!state_ || state_->kinematic) return;
    // Bullet takes radians per second: 180 degrees becomes about 3.14.
    state_->body->setAngularVelocity(ToBt(v * math::kDeg2Rad));
    if (v != Vec3(0)) state_->body->activate(true);
}

float RigidBody::speed() const {
    return glm::length(velocity());
}

namespace {

/// Where a body's centre of mass is now. A ray-only body's pose may still
/// wait for its sync, and Bullet's copy of it for the latest pose.
btVector3 CenterOfMass(const RigidBody& rb) {
    BodyState& b = *rb.state();
    if (b.rayOnly)
        if (auto* impl = ImplOf(rb)) {
            // The order matters: the sync brings the pose up to the transform, then CommitPose
            // copies that pose into the Bullet body read below.
            impl->SyncTransforms();
            PhysicsWorld::Impl::CommitPose(b);
        }
    return b.body->getCenterOfMassPosition();
}

}  // namespace

Vec3 RigidBody::worldCenterOfMass() const {
    if (!state_) return transform().position();
    return FromBt(CenterOfMass(*this));
}

Vec3 RigidBody::GetPointVelocity(const Vec3& worldPoint) const {
    if (!state_) return storedVelocity;
    btVector3 linear, angular;
    Motion(*this, linear, angular);
    const btVector3 rel = ToBt(worldPoint) - CenterOfMass(*this);
    // Adds the turning part, angular x rel, with angular still in radians. Turning at (0, 2, 0), a
    // point at (1, 0, 0) from the centre gains (0, 0, -2) m/s.
    return FromBt(linear + angular.cross(rel));
}

namespace {

// Gives the Bullet body that forces may act on, or null when there is none or it is kinematic.
btRigidBody* Moving(const RigidBody& rb) {
    if (!rb.state() || rb.isKinematic()) return nullptr;
    // Settle pending work first (a body just made dynamic, a new mass).
    if (auto* system = rb.world().FindSystem<PhysicsWorld>()) system->impl().Flush();
    BodyState* s = rb.state();
    if (!s || s->kinematic) return nullptr;
    return s->body.get();
}

}  // namespace

void RigidBody::AddForce(const Vec3& force, ForceMode mode) {
    btRigidBody* b = Moving(*this);
    // A NaN or infinite force would spread into the body's velocity and pose, so it is dropped
    // whole.
    if (!b || !std::isfinite(force.x) || !std::isfinite(force.y) || !std::isfinite(force.z)) return;
    btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            b->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet divides by mass, so multiplying first cancels it: mass 4 and acceleration 3
            // give force 12, and 12 / 4 is 3. Moving has already flushed a pending mass change.
            b->applyCentralForce(f * mass_);
            break;
        case ForceMode::Impulse:
            b->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            b->applyCentralImpulse(f * mass_);
            break;
    }
    b->activate(true);
}

void RigidBody::AddForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode) {
    btRigidBody* b = Moving(*this);
    if (!b || !std::isfinite(force.x) || !std::isfinite(force.y) || !std::isfinite(force.z)) return;
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z))
        return;
    btVector3 f = ToBt(force);
    // Bullet wants the lever arm from the centre of mass, in world axes, not the world point
    // itself.
    btVector3 rel = ToBt(position) - b->getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force:
            b->applyForce(f, rel);
            break;
        case ForceMode::Acceleration:
            b->applyForce(f * mass_, rel);
            break;
        case ForceMode::Impulse:
            b->applyImpulse(f, rel);
            break;
        case ForceMode::VelocityChange:
            b->applyImpulse(f * mass_, rel);
            break;
    }
    b->activate(true);
}

void RigidBody::AddTorque(const Vec3& torque, ForceMode mode) {
    btRigidBody* b = Moving(*this);
    if (!b || !std::isfinite(torque.x) || !std::isfinite(torque.y) || !std::isfinite(torque.z))
        return;
    btVector3 t = ToBt(torque);
    // Acceleration and velocity change are in degrees, like angularVelocity.
    btMatrix3x3 inertia = b->getInvInertiaTensorWorld();
    switch (mode) {
        case ForceMode::Force:
            b->applyTorque(t);
            break;
        case ForceMode::Impulse:
            b->applyTorqueImpulse(t);
            break;
        case ForceMode::Acceleration:
        case ForceMode::VelocityChange: {
            btVector3 rate = t * math::kDeg2Rad;
            btScalar det = inertia.determinant();
            // An inverse inertia with a zero axis cannot be inverted, so the call ends here
            // without waking the body.
            if (std::abs(det) < 1e-20f) return;
            // Torque is inertia times the wanted rate. With an inverse inertia of 0.5 on each
            // axis, a rate of 2 rad needs 4, which Bullet turns back into 0.5 * 4 = 2.
            btVector3 needed = inertia.inverse() * rate;
            if (mode == ForceMode::Acceleration)
                b->applyTorque(needed);
            else
                b->applyTorqueImpulse(needed);
            break;
        }
    }
    b->activate(true);
}

bool RigidBody::IsSleeping() const {
    if (!state_ || state_->kinematic) return false;
    return !state_->body->isActive();
}

void RigidBody::WakeUp() {
    if (state_) state_->body->activate(true);
}

void RigidBody::Sleep() {
    if (!state_ || state_->kinematic) return;
    // Velocities are cleared before sleeping so that the body does not resume its old motion when
    // woken.
    state_->body->setLinearVelocity(btVector3(0, 0, 0));
    state_->body->setAngularVelocity(btVector3(0, 0, 0));
    state_->body->setActivationState(ISLAND_SLEEPING);
}

void RigidBody::Describe(Fields<RigidBody>& f) {
    f.Field("mass", &RigidBody::mass_);
    f.Field("drag", &RigidBody::drag_);
    f.Field("angularDrag", &RigidBody::angularDrag_);
    f.Field("useGravity", &RigidBody::useGravity_);
    f.Field("isKinematic", &RigidBody::isKinematic_);
    f.Field("constraints", &RigidBody::constraints_);
    // Binds the stored velocity, which the getter returns only while no physics body exists.
    f.Field("velocity", &RigidBody::storedVelocity);
    f.Field("angularVelocity", &RigidBody::storedAngularVelocity);
}

REGISTER_COMPONENT(RigidBody);

}  // namespace engine
