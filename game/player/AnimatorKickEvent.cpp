#include "game/player/AnimatorKickEvent.h"

namespace game {

REGISTER_STATE_BEHAVIOUR(AnimatorKickEvent);

}  // namespace game
