#pragma once
// ModalQuestion: names what the question window asks. It goes on a button
// that asks through the window (a scene button, the clear-saves button),
// after the component that asks: when the button is clicked and a window
// has been made, the window's label named "Question" gets `question`, or
// `rusQuestion` when the game speaks Russian.

#include <string>

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class Fields;
}

namespace game {

class ModalQuestion : public engine::Behaviour {
public:
    std::string question;
    std::string rusQuestion;

    void OnStart() override;

    /// Writes the question into the window made last, if it is still open.
    void Name();

    static void Describe(engine::Fields<ModalQuestion>& f);
};

}  // namespace game
