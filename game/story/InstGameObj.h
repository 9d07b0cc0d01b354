#pragma once
// InstGameObj: builds a copy of a heavy template two seconds after it
// starts, off the busy first frames, and logs how long the copy took in
// ticks of 100 nanoseconds.

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"

namespace engine {
template <class T>
class Fields;
}

namespace game {

class InstGameObj : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> objGame;

    static constexpr float kDelay = 2.0f;  ///< seconds after start

    static void Describe(engine::Fields<InstGameObj>& f);

    void OnStart() override;

    /// Instantiates objGame at its own position and rotation and logs the time taken.
    void doit();
};

}  // namespace game
