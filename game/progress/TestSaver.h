#pragma once
// Restores save slot 0 when its scene loads. Loading happens on load, before
// any component starts, so the scene's start steps see the restored state.

#include "engine/core/Behaviour.h"

namespace game {

class TestSaver : public engine::Behaviour {
public:
    void OnLoad() override;
};

}  // namespace game
