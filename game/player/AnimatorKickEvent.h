#pragma once
// AnimatorKickEvent: the state behaviour of the player's kick state, which
// deals the kick's blow while the state plays. The blow comes with the
// player's life; until then the kick plays its animation and hurts nothing.

#include "engine/animation/StateMachineBehaviour.h"

namespace game {

class AnimatorKickEvent : public engine::StateMachineBehaviour {};

}  // namespace game
