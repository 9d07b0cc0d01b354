#pragma once
// WeaponBuletStartPoint: marks a gun's muzzle. It sits on a child of the gun
// at the end of the barrel, its forward along the barrel.

#include "engine/core/Behaviour.h"

namespace game {

class WeaponBuletStartPoint : public engine::Behaviour {};

}  // namespace game
