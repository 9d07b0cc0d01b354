#pragma once
// GravityAnomalia: a zone in which the player's gravity points away from the
// zone's local x axis, so the player walks on the inside of a tube laid
// along it. Each physics step it writes the player's gravity: the zone's own
// inside it, the world's outside it. With several zones the last one to run
// in a step decides.
//
// The player is found at start among the scene's HumPhysic components, which
// the player's assembly adds at its own start: list a zone after the player
// in the scene.

#include "engine/core/Behaviour.h"

namespace game {

class HumPhysic;

class GravityAnomalia : public engine::Behaviour {
public:
    /// Nominal size; the zone test uses the fixed reach kReach instead.
    float radius = 4;
    /// The zone ends where the local x coordinate reaches this value.
    float weight = 3;
    engine::Ref<HumPhysic> hp;

    /// Local distance from the zone's origin within which it pulls.
    static constexpr float kReach = 4.0f;
    /// Strength of the zone's gravity, m/s².
    static constexpr float kStrength = 9.0f;

    void OnStart() override;
    void OnPhysicsStep() override;
};

}  // namespace game
