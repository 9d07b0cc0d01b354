#pragma once
// CharLife: a creature's life and stability. Hits of one physics step are
// summed and judged together in the next step: life and stability drop,
// a creature whose stability or life runs out is knocked down into its
// ragdoll for a while, and one whose life runs out (unless undead) dies:
// brain and locomotion go, the body lies where it fell for 20 seconds.
//
// Scene data: {"type": "CharLife", "lifes": 100, "death": ["builtin/death"],
//   "_undead": false}

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class AudioSource;
template <class T>
class Fields;
}  // namespace engine

namespace game {

class CharLife : public engine::Behaviour {
public:
    float lifes = 10;
    std::vector<engine::AudioClipRef> death;
    engine::Ref<engine::AudioSource> aud;
    bool _undead = false;
    float damageSummari = 0;
    float _ragdoledDamag = 20;
    float stanable = 1;

    static void Describe(engine::Fields<CharLife>& f);
    void OnStart() override;
    void OnPhysicsStep() override;

    /// Adds damage as it is, without a body part's multiplier.
    void SetDamage(float v);
    void DamageCalc(float v);

    static constexpr float kBodyLingers = 20;  ///< seconds a dead body lies

private:
    void Die();
};

}  // namespace game
