#pragma once
// Keeps the player's position in the preferences: restores it at start and
// stores it on request, both only once the quest has begun (counter above 0).

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class Fields;
}

namespace game {

class PlayerSaveLoad : public engine::Behaviour {
public:
    static void Describe(engine::Fields<PlayerSaveLoad>& f);

    void OnStart() override;

    /// Stores the player's position; scene controls and animation events
    /// call it by name.
    void Save();
};

}  // namespace game
