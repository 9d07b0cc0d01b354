#pragma once
// RagdollScript: the smallest ragdoll switch. The limbs start kinematic
// under the animator; Space lets them fall.

#include "engine/core/Behaviour.h"

namespace game {

class RagdollScript : public engine::Behaviour {
public:
    void OnStart() override;
    void OnFrame() override;

    void SetKinematic(bool newValue);
};

}  // namespace game
