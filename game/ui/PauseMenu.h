#pragma once
// PauseMenu: the "Pause" button (Escape, the game pad's Start) stops the
// level and shows the pause screen over it; pressing it again, or Resume,
// goes on. Game time stands still meanwhile (a hold of its own, so an
// advertisement's hold is left alone). While a question window or the
// settings screen is open the button is theirs to answer (Escape also
// presses "Cancel"), so it does not pause or resume. Hidden with the rest
// of the HUD, as under a cut scene, it lets the game go on.

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
template <class T>
class Fields;
class SceneObject;
}  // namespace engine

namespace game {

class PauseMenu : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> _pausePanel;

    void OnStart() override;
    void OnFrame() override;
    void OnDisable() override;

    void Pause();
    void Resume();
    void Toggle();
    bool paused() const { return paused_; }

    static void Describe(engine::Fields<PauseMenu>& f);

private:
    bool AnotherScreenIsOpen() const;

    bool paused_ = false;
};

}  // namespace game
