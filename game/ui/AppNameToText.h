#pragma once
// AppNameToText: shows the application's product name in the text label on
// its own object.

#include "engine/core/Behaviour.h"

namespace game {

class AppNameToText : public engine::Behaviour {
public:
    void OnStart() override;
};

}  // namespace game
