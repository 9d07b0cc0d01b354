#pragma once
// VarnModalWindow: the game's yes/no question window. A caller makes one
// from the content asset's template with Show(), subscribes to the answer
// event of inst(), and waits: the window answers when the virtual button
// "Submit" (yes) or "Cancel" (no) goes down, tells every subscriber, and
// removes itself. Its on-screen yes and no buttons press those virtual
// buttons, so keys, pads and touches answer it alike.
//
//   VarnModalWindow::Show();
//   if (VarnModalWindow* w = VarnModalWindow::inst().get())
//       w->onChoose.AddListener([](bool yes) { ... });

#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace engine {
template <class T>
class Fields;
}

namespace game {

class VarnModalWindow : public engine::Behaviour {
public:
    /// An answer handler: true for yes, false for no.
    using OnChoose = std::function<void(bool result)>;

    engine::Event<bool> onChoose;
    /// The window Show() made last in the current run; it keeps naming that
    /// window after it is gone, until the next Show().
    static engine::Ref<VarnModalWindow>& inst();

    static void Describe(engine::Fields<VarnModalWindow>& f);

    void OnFrame() override;

    /// Makes a new window from the template `uiModalWindow` of the content
    /// asset and makes it inst(). A second call makes a second window.
    /// Without a template nothing is made and inst() stays as it was.
    static void Show();
};

}  // namespace game
