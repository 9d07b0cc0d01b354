#pragma once
// FreeLookCam: the third-person camera rig. The rig's own object follows
// the target's position, turning about the world's up axis by the look
// angle; the camera's parent (the pivot, when the camera is not a direct
// child of the rig) tilts about its own x axis. Usual layout:
//
//   Rig (FreeLookCam)  -> follows the target, yaw = lookAngle
//     Pivot            -> pitch = tiltAngle (positive looks down)
//       Camera         -> placed behind and above, looking at the pivot
//
// Each update (late in the frame by default) the rig
//   1. turns: lookAngle += "Mouse X" x turnSpeed x dt; without vertical
//      auto-return, tiltAngle -= "Mouse Y" x turnSpeed x dt, kept within
//      [-tiltMin, tiltMax]; with it, the tilt moves at autoReturnSpeed toward
//      the angle the "Mouse Y" deflection points at (level when the axis is
//      at rest);
//   2. applies the rotations, at once or, with turnSmoothing > 0, by a slerp
//      of turnSmoothing x dt each update;
//   3. follows the target: position moves toward the target's by
//      moveSpeed x dt of the remaining gap (moveSpeed 0 snaps).
// The axes are read through UISystem::ReadAxis (values in -1..1, rates).
// Turning the rig's transform from outside (a component setting its forward)
// is taken over as the new look angle.

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/data/FieldCodec.h"

namespace engine {

template <class T>
class Fields;

class FreeLookCam : public Behaviour {
public:
    enum class UpdateType { LateFrame, PhysicsStep, Manual };

    Ref<Transform> target;
    /// While no target is set, follow the object tagged "Player".
    bool autoTargetPlayer = true;
    UpdateType updateType = UpdateType::LateFrame;
    float moveSpeed = 1;            ///< 1/s: share of the gap to the target closed per second
    float turnSpeed = 90;           ///< degrees per second at full axis deflection
    float turnSmoothing = 0;        ///< 1/s; 0 turns at once
    float tiltMax = 75;             ///< degrees the rig may look down
    float tiltMin = 45;             ///< degrees the rig may look up
    bool verticalAutoReturn = false;
    float autoReturnSpeed = 60;     ///< degrees per second of the tilt's return

    static void Describe(Fields<FreeLookCam>& f);

    void OnLoad() override;
    void OnPhysicsStep() override;
    void OnLateFrame() override;

    /// Yaw of the rig, degrees.
    float lookAngle() const { return lookAngle_; }
    void SetLookAngle(float degrees) { lookAngle_ = degrees; }
    /// Pitch of the pivot, degrees (positive looks down).
    float tiltAngle() const { return tiltAngle_; }
    void SetTiltAngle(float degrees);
    /// The transform that tilts: the camera's parent below the rig (or the
    /// camera itself when it hangs directly under the rig); null without a
    /// camera.
    Transform* pivot() const;
    /// One update of `dt` seconds; what the rig does itself unless updateType
    /// is Manual.
    void ManualUpdate(float dt);

private:
    void FindPivot();
    void FollowTarget(float dt);
    void HandleRotation(float dt);

    float lookAngle_ = 0;
    float tiltAngle_ = 0;
    Ref<Transform> pivot_;
    Vec3 pivotEuler_{0};
    Quat lastRigRotation_{1, 0, 0, 0};  // as this rig last left it
    bool pivotSearched_ = false;
};

template <>
struct EnumNames<FreeLookCam::UpdateType> {
    static constexpr std::pair<FreeLookCam::UpdateType, const char*> values[] = {
        {FreeLookCam::UpdateType::LateFrame, "LateFrame"},
        {FreeLookCam::UpdateType::PhysicsStep, "PhysicsStep"},
        {FreeLookCam::UpdateType::Manual, "Manual"}};
};

}  // namespace engine
