#pragma once
// IDamageble: what a shot or a kick hits. Attackers look it up on the
// scene object of the collider they hit (that object only) and hand it the
// raw damage and a world-space impulse; what the damage does is the
// receiver's business, and it takes effect in the receiver's next physics
// step, not during the call.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace game {

class IDamageble : public engine::Behaviour {
public:
    /// `vol`: life points before any body-part multiplier; `forceVector`:
    /// an impulse (kg·m/s) for the hit part's body.
    virtual void SetDamage(float vol, engine::Vec3 forceVector) {}
};

}  // namespace game
