#pragma once
// CharacterJoint: ties its object's body to `connectedBody` (or to the world
// when empty) at `anchor`, letting it twist about `axis` between the two
// twist limits and swing away from it within an elliptic cone (swing1 about
// `swingAxis`, swing2 about the axis perpendicular to both). The two joined
// bodies do not collide with each other. A cone more than twice as wide one
// way as the other (an elbow), or a twist range more than three times the
// wider swing (a knee bending about its twist axis, one way only), is held
// as a range on each of the three axes instead: the physics library's cone
// does not hold a narrow ellipse, and a knee folded straight through it
// under a falling body.
//
// With projection on, a joint pulled apart by more than projectionDistance
// (or turned past its limits by more than projectionAngle) is put back after
// the step, so a ragdoll never tears apart: back to projectionDistance, not
// further, since the move goes through whatever the limb lies on.
//
// The joint's frame on the connected body is taken from the pose the two
// bodies have when the joint is first made.
//
// When the connected body goes away (its RigidBody or its object destroyed)
// the joint lets go: it holds nothing from then on, so the limb keeps the
// pose and velocity it has at that moment and moves freely after it. It is
// not pinned to the world where the body was, so a ragdoll whose root body
// is destroyed at death falls and lies where it fell. Setting a new
// connectedBody (and calling Refresh) joins it again; only a joint that never
// had a connected body holds its object to the world.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

class RigidBody;
template <class T>
class Fields;

namespace physics_detail {
struct JointState;
}

class CharacterJoint final : public Behaviour {
public:
    CharacterJoint() = default;
    CharacterJoint(const CharacterJoint& o);
    ~CharacterJoint() override;

    Ref<RigidBody> connectedBody;
    Vec3 anchor{0};            ///< in the object's local space
    Vec3 axis{1, 0, 0};        ///< twist axis, local
    Vec3 swingAxis{0, 1, 0};   ///< local
    float lowTwistLimit = -20.0f;   ///< degrees, <= 0 .. >= -180
    float highTwistLimit = 70.0f;   ///< degrees, >= 0 .. <= 180
    float swing1Limit = 40.0f;      ///< degrees, 0..180
    float swing2Limit = 40.0f;      ///< degrees, 0..180
    bool enableProjection = false;
    float projectionDistance = 0.1f;  ///< metres
    float projectionAngle = 180.0f;   ///< degrees

    /// Applies changed fields (limits, anchor, bodies) to the live joint.
    void Refresh();

    // ---- lifecycle
    void OnEnable() override;
    void OnDisable() override;

    static void Describe(Fields<CharacterJoint>& f);

    physics_detail::JointState* state() const { return state_; }
    void SetState(physics_detail::JointState* s) { state_ = s; }

private:
    physics_detail::JointState* state_ = nullptr;  // never copied
};

}  // namespace engine
