#pragma once
// BodyPartDamage: the hit receiver on one body-part collider of a creature.
// It weighs a hit by the part it sits on (by the part's name) and adds it
// to the creature's CharLife; the hit's push waits for the part's body to
// be loose (a kinematic, animated limb cannot take it) and then lands in
// one physics step.

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/creatures/IDamageble.h"

namespace game {

class CharLife;

class BodyPartDamage : public IDamageble {
public:
    engine::Ref<CharLife> rcharlife;
    float damageMult = 1;
    engine::Vec3 privForceVector{0};

    void OnStart() override;
    void OnPhysicsStep() override;

    void SetDamage(float vol, engine::Vec3 forceVector) override;

    /// The multiplier a part of this name takes: 2 for "spine", "hips" and
    /// "chest", 5 for "head", 1 otherwise (case counts).
    static float MultiplierFor(std::string_view partName);
};

}  // namespace game
