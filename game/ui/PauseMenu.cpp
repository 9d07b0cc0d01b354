/*
 * Stops and restarts game time around a pause panel. OnFrame turns a press of "Pause" into Toggle,
 * which goes through Pause or Resume; both return early when `paused_` already has the wanted
 * value, so each hold taken on engine::Time is given back once.
 */
#include "game/ui/PauseMenu.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "engine/input/VirtualInput.h"
#include "game/ui/SettingsScreen.h"
#include "game/ui/VarnModalWindow.h"

namespace game {

void PauseMenu::OnStart() {
    // A Pause() that came before the start keeps its panel up.
    if (_pausePanel && !paused_) _pausePanel->SetActive(false);
}

void PauseMenu::OnFrame() {
    auto* input = world().FindSystem<engine::VirtualInput>();
    // The scene searches stand last, so they run only in a frame where "Pause" goes down.
    if (!input || !input->GetButtonDown("Pause") || AnotherScreenIsOpen()) return;
    Toggle();
}

// Gives the hold back; otherwise time would stay stopped with this menu no longer running to
// release it.
void PauseMenu::OnDisable() { Resume(); }

bool PauseMenu::AnotherScreenIsOpen() const {
    const engine::Scene& scene = world().scene();
    return !scene.FindObjectsOfType<VarnModalWindow>().empty() ||
           !scene.FindObjectsOfType<SettingsScreen>().empty();
}

void PauseMenu::Pause() {
    if (paused_) return;
    paused_ = true;
    engine::Time::AddHold();
    if (_pausePanel) _pausePanel->SetActive(true);
}

void PauseMenu::Resume() {
    if (!paused_) return;
    paused_ = false;
    engine::Time::RemoveHold();
    // The hold is released in any case, but the panel is left alone while the scene it belongs to
    // is being unloaded.
    if (_pausePanel && !world().IsUnloadingScene()) _pausePanel->SetActive(false);
}

void PauseMenu::Toggle() {
    if (paused_)
        Resume();
    else
        Pause();
}

void PauseMenu::Describe(engine::Fields<PauseMenu>& f) {
    f.Field("_pausePanel", &PauseMenu::_pausePanel);
    f.Method("Pause", &PauseMenu::Pause);
    f.Method("Resume", &PauseMenu::Resume);
    f.Method("Toggle", &PauseMenu::Toggle);
}

REGISTER_COMPONENT(PauseMenu);

}  // namespace game
