#pragma once
// BtnClearAllSave: a menu button that deletes all saved progress after a
// yes/no question. It shows only while slot 0 has a file.

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace engine {
template <class T>
class Fields;
}

namespace game {

class VarnModalWindow;

class BtnClearAllSave : public engine::Behaviour {
public:
    static void Describe(engine::Fields<BtnClearAllSave>& f);

    void OnStart() override;

    /// The answer of the question window: true deletes every preference and
    /// the file of slot 0 and hides the button.
    void Click(bool result);

private:
    void Clicked();

    // The window this button asked, and its subscription there.
    engine::Ref<VarnModalWindow> asked_;
    engine::Event<bool>::Handle subscription_ = 0;
};

}  // namespace game
