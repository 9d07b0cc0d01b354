/*
 * Registers the base receiver, whose own SetDamage ignores the hit.
 */
#include "game/creatures/IDamageble.h"

#include "engine/data/Registry.h"

namespace game {

REGISTER_COMPONENT(IDamageble);

}  // namespace game
