#pragma once
// HumInitialaser: assembles the player at start. It adds the player's
// components in their fixed order (each runs its OnLoad as it is added, so
// later ones find the earlier), turns the camera rig to the player's facing
// and removes itself.
//
// The player's object (tag "Player") sits at the top of the hierarchy and
// carries an animator on our humanoid rig and an Inventar, but no body or
// capsule: HumPhysic adds both.

#include "engine/core/Behaviour.h"

namespace game {

class HumInitialaser : public engine::Behaviour {
public:
    void OnStart() override;

private:
    void AddComponents();
    void AimCameraRig();
};

}  // namespace game
