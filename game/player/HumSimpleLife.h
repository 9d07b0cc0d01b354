#pragma once
// HumSimpleLife: the player's life points. A creature's blow takes from
// them and plays the hit reaction; when they run out the player plays its
// death and loses its controls, movement, weapon holder and capsule.
//
// Scene data: {"type": "HumSimpleLife", "lifes": 5, "maxLife": 5}

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
template <class T>
class Fields;
}  // namespace engine

namespace game {

class HumSimpleLife : public engine::Behaviour {
public:
    float lifes = 5;
    float maxLife = 5;
    engine::Ref<engine::Animator> _antr;

    static void Describe(engine::Fields<HumSimpleLife>& f);
    void OnStart() override;

    /// Takes `v` life points (a negative `v` heals, past maxLife too).
    void AddDamage(float v);

private:
    void Die();

    bool dead_ = false;  // the component goes at the end of the frame; blows after death miss
};

}  // namespace game
