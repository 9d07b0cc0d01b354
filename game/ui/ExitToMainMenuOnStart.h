#pragma once
// ExitToMainMenuOnStart: sends the game back to the main menu (scene 0) as
// soon as it starts.

#include "engine/core/Behaviour.h"

namespace game {

class ExitToMainMenuOnStart : public engine::Behaviour {
public:
    void OnStart() override;
};

}  // namespace game
