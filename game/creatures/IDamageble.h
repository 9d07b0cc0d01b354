#pragma once
// IDamageble: the hit receiver. Shots and the kick find one on the scene
// object of the collider they hit (that object only) and hand it the hit;
// what the hit does is up to the receiver.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace game {

class IDamageble : public engine::Behaviour {
public:
    /// `vol`: raw damage in life points (positive); `forceVector`: world
    /// impulse for the hit part. The base does nothing.
    virtual void SetDamage(float vol, engine::Vec3 forceVector) {}
};

}  // namespace game
