#pragma once
// RagdollPartScript: scores a test-bench limb's hard knocks against
// anything that is not part of the same character, in the log and as a
// floating label.

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace game {

class StairDismount;

class RagdollPartScript : public engine::Behaviour {
public:
    engine::Ref<StairDismount> mainScript;

    void OnCollisionEnter(const engine::Collision& collision) override;

    static constexpr float kHardKnock = 4;  ///< m/s of relative speed
};

}  // namespace game
