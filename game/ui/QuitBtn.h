#pragma once
// QuitBtn: ends the game when the button it is bound to is clicked.

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class Fields;
}

namespace game {

class QuitBtn : public engine::Behaviour {
public:
    /// Asks the app to stop after this frame.
    void Quit();

    static void Describe(engine::Fields<QuitBtn>& f);
};

}  // namespace game
