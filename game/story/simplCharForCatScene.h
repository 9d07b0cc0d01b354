#pragma once
// simplCharForCatScene: keeps a cut-scene character on the ground. Ground
// from 1 metre above to 0.1 metres below its feet snaps it there and holds
// its body still; with nothing in that range the body falls.

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class Fields;
}

namespace game {

class simplCharForCatScene : public engine::Behaviour {
public:
    static constexpr float kProbeHeight = 1.0f;  ///< metres above the feet
    static constexpr float kProbeLength = 1.1f;  ///< metres, down from there

    static void Describe(engine::Fields<simplCharForCatScene>& f);

    void OnPhysicsStep() override;
};

}  // namespace game
