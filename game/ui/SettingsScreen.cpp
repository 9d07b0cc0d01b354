/*
 * Switches between a main page and a controls page and removes itself when left. Which page is
 * active is the only state: Back reads it from `_controlsPage` to choose between ShowMain and
 * Close, and "Cancel" takes the same path.
 */
#include "game/ui/SettingsScreen.h"

#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "engine/input/VirtualInput.h"

namespace game {

// Puts both pages into a known state, however the content left them.
void SettingsScreen::OnStart() { ShowMain(); }

void SettingsScreen::OnFrame() {
    auto* input = world().FindSystem<engine::VirtualInput>();
    if (input && input->GetButtonDown("Cancel")) Back();
}

void SettingsScreen::ShowControls() {
    if (_mainPage) _mainPage->SetActive(false);
    if (_controlsPage) _controlsPage->SetActive(true);
}

void SettingsScreen::ShowMain() {
    if (_controlsPage) _controlsPage->SetActive(false);
    if (_mainPage) _mainPage->SetActive(true);
}

void SettingsScreen::Back() {
    // Without a controls page this goes straight to Close.
    if (_controlsPage && _controlsPage->activeSelf())
        ShowMain();
    else
        Close();
}

// The whole object goes, not just its visibility; PauseMenu looks for objects of this type to
// decide whether "Pause" is its to answer.
void SettingsScreen::Close() { world().Destroy(sceneObject()); }

void SettingsScreen::Describe(engine::Fields<SettingsScreen>& f) {
    f.Field("_mainPage", &SettingsScreen::_mainPage);
    f.Field("_controlsPage", &SettingsScreen::_controlsPage);
    f.Method("ShowControls", &SettingsScreen::ShowControls);
    f.Method("ShowMain", &SettingsScreen::ShowMain);
    f.Method("Back", &SettingsScreen::Back);
    f.Method("Close", &SettingsScreen::Close);
}

REGISTER_COMPONENT(SettingsScreen);

}  // namespace game
