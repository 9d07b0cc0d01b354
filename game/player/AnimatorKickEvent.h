#pragma once
// AnimatorKickEvent: the state behaviour of the player's kick state. Each
// pass through the state deals one blow, a fifth of the way in, to the first
// receiver in reach in front of the chest; a kick that finds nobody at that
// moment misses, even if a creature steps in later in the same pass. The
// blow also looks where the reach stood at the press, as the wind-up lowers
// the body (KickReach.h).
//
// Controller data: {"name": "Kick", "clip": "Kick",
//                   "behaviours": [{"type": "AnimatorKickEvent"}]}

#include <vector>

#include "engine/animation/StateMachineBehaviour.h"

namespace engine {
class Collider;
}

namespace game {

class AnimatorKickEvent : public engine::StateMachineBehaviour {
public:
    bool _kick = true;

    /// Share of the state's length at which the blow lands.
    static constexpr float kBlowTime = 0.2f;
    static constexpr float kDamage = 30.0f;
    /// Impulse along the character's forward direction.
    static constexpr float kForce = 100.0f;

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo,
                      int layerIndex) override;
    void OnStateMove(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo,
                     int layerIndex) override;

private:
    std::vector<engine::Collider*> overlaps_;  // reused between kicks
};

}  // namespace game
