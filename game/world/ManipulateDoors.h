#pragma once
// ManipulateDoors: opens the scene's door set when it starts and closes it
// again eleven seconds later.

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class Fields;
}

namespace game {

class ManipulateDoors : public engine::Behaviour {
public:
    static constexpr float kCloseDelay = 11.0f;  ///< seconds after start

    static void Describe(engine::Fields<ManipulateDoors>& f);

    void OnStart() override;
    /// Runs as the delayed call: closes the set if it is still open.
    void Work();
};

}  // namespace game
