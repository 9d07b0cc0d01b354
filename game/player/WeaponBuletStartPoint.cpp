/*
 * Registers the muzzle marker component, which adds no behaviour itself.
 */
#include "game/player/WeaponBuletStartPoint.h"

#include "engine/data/Registry.h"

namespace game {

REGISTER_COMPONENT(WeaponBuletStartPoint);

}  // namespace game
