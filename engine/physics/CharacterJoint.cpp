/*
 * Connects the joint component to the physics world, which does the constraint work. OnEnable
 * hands the joint over and OnDisable takes it back, while Refresh passes on edited fields between
 * the two. Each call looks up the world's implementation first and does nothing when there is
 * none. state_ marks a joint the physics world holds.
 */
#include "engine/physics/CharacterJoint.h"

#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace engine {

using physics_detail::ImplOf;

// Leaves state_ out, so a copy starts null and is unknown to physics until its own OnEnable. A new
// field must be added to this list by hand.
CharacterJoint::CharacterJoint(const CharacterJoint& o)
    : Behaviour(o),
      connectedBody(o.connectedBody),
      anchor(o.anchor),
      axis(o.axis),
      swingAxis(o.swingAxis),
      lowTwistLimit(o.lowTwistLimit),
      highTwistLimit(o.highTwistLimit),
      swing1Limit(o.swing1Limit),
      swing2Limit(o.swing2Limit),
      enableProjection(o.enableProjection),
      projectionDistance(o.projectionDistance),
      projectionAngle(o.projectionAngle) {}

CharacterJoint::~CharacterJoint() {
    if (state_)
        if (auto* impl = ImplOf(*this)) impl->RemoveJoint(*this);
}

void CharacterJoint::OnEnable() {
    if (auto* impl = ImplOf(*this)) impl->AddJoint(*this);
}

void CharacterJoint::OnDisable() {
    if (auto* impl = ImplOf(*this)) impl->RemoveJoint(*this);
}

// Fields are public and plain, so writing one changes nothing live until this runs.
void CharacterJoint::Refresh() {
    if (state_)
        if (auto* impl = ImplOf(*this)) impl->JointChanged(*this);
}

void CharacterJoint::Describe(Fields<CharacterJoint>& f) {
    f.Field("connectedBody", &CharacterJoint::connectedBody);
    f.Field("anchor", &CharacterJoint::anchor);
    f.Field("axis", &CharacterJoint::axis);
    f.Field("swingAxis", &CharacterJoint::swingAxis);
    f.Field("lowTwistLimit", &CharacterJoint::lowTwistLimit);
    f.Field("highTwistLimit", &CharacterJoint::highTwistLimit);
    f.Field("swing1Limit", &CharacterJoint::swing1Limit);
    f.Field("swing2Limit", &CharacterJoint::swing2Limit);
    f.Field("enableProjection", &CharacterJoint::enableProjection);
    f.Field("projectionDistance", &CharacterJoint::projectionDistance);
    f.Field("projectionAngle", &CharacterJoint::projectionAngle);
}

REGISTER_COMPONENT(CharacterJoint);

}  // namespace engine
