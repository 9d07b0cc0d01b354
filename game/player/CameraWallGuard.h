#pragma once
// CameraWallGuard: on the main camera of the camera rig. The rig holds the
// camera a few metres behind the pivot over the player's shoulder; close to
// a wall, or inside a shed, that place lies in or behind the wall and the
// screen shows nothing but the wall. Late each frame the guard sweeps a small
// sphere from the pivot out to the camera's resting place and, when scenery
// is in the way, pulls the camera in front of it at once; once the way is
// clear it eases back out, so walking past a post does not make the view
// jump. Only fixed scenery counts: not the player's own body, not creatures
// or anything else with a rigid body, not triggers.
//
// Scene data: {"type": "CameraWallGuard"} on the camera, a child of the pivot.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/physics/Physics.h"

namespace game {

class CameraWallGuard : public engine::Behaviour {
public:
    /// Radius of the swept sphere: a little more than the near clip plane
    /// reaches sideways, so no wall face comes closer than it.
    static constexpr float kRadius = 0.25f;
    /// The camera never comes nearer the pivot than this.
    static constexpr float kNearest = 0.4f;
    /// Metres a second at which the camera goes back out.
    static constexpr float kReturnSpeed = 4.0f;

    void OnStart() override;
    void OnLateFrame() override;

    /// Distance from the pivot the camera is held at now.
    float distance() const { return distance_; }

private:
    /// Distance to the first obstacle between the pivot and `rest`, or the
    /// full distance when nothing is in the way.
    float ClearDistance(engine::Vec3 pivot, engine::Vec3 direction, float full);

    engine::Vec3 restLocal_{0};
    float distance_ = 0;
    std::vector<engine::RaycastHit> hits_;  // reused between frames
};

}  // namespace game
