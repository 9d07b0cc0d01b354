#pragma once
// FreeLookCamHelper: on the camera rig. The "Horizontal" axis swings the
// camera around the player (full deflection 90° a second, half a quarter of
// that), and while the player runs faster than 2 m/s the rig's tilt returns
// to level by itself.

#include "engine/core/Behaviour.h"

namespace engine {
class FreeLookCam;
}

namespace game {

class FreeLookCamHelper : public engine::Behaviour {
public:
    engine::Ref<engine::FreeLookCam> _camera;

    void OnStart() override;
    void OnPhysicsStep() override;
};

}  // namespace game
