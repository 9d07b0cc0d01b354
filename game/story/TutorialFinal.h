#pragma once
// TutorialFinal: sits in the tutorial's closing cut scene. When the cut scene
// comes up it takes everything away from the player (the gun in the hands
// first, so its cartridges are taken too) and ends the cut scene five seconds
// later.

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class Fields;
}

namespace game {

class TutorialFinal : public engine::Behaviour {
public:
    static constexpr float kDelay = 5.0f;  ///< seconds until the cut scene ends

    static void Describe(engine::Fields<TutorialFinal>& f);

    void OnStart() override;

    /// Ends the cut scene this sits in.
    void Work();
};

}  // namespace game
