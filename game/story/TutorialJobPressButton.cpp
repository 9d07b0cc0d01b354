/*
 * Counts presses of one button and reports the share reached to the base step each frame. At start
 * it stocks the player's inventory according to the button's name; the base class handles the
 * indicator, the delayed end and the hand-over to the next step.
 */
#include "game/story/TutorialJobPressButton.h"

#include "engine/data/Registry.h"
#include "engine/input/Input.h"
#include "game/world/inventory/Inventar.h"

namespace game {

using GOTypes = Inventar::GOTypes;

void TutorialJobPressButton::Describe(engine::Fields<TutorialJobPressButton>& f) {
    // Brings in the fields the base step registers, the next step and the indicator among them.
    f.Base<TutorialStep>();
    f.Field("_buttonName", &TutorialJobPressButton::_buttonName);
    f.Field("_countPressedForComplited", &TutorialJobPressButton::_countPressedForComplited);
}

void TutorialJobPressButton::OnStart() { GiveWhatTheButtonNeeds(); }

void TutorialJobPressButton::GiveWhatTheButtonNeeds() {
    Inventar* inventar = FindPlayerInventar(sceneObject().scene());
    // Without a player or an inventory nothing is handed out, yet presses still count.
    if (!inventar) return;
    if (_buttonName == "Fire2") {
        inventar->AddObjects(GOTypes::Gun, 1);
        inventar->AddObjects(GOTypes::Machinegun, 1);
        inventar->AddObjects(GOTypes::Shotgun, 1);
    } else if (_buttonName == "Fire1") {
        inventar->AddObjects(GOTypes::Gun_Ammo, 100);
        inventar->AddObjects(GOTypes::Machinegun_Ammo, 100);
        inventar->AddObjects(GOTypes::Shotgun_Ammo, 100);
    }
}

void TutorialJobPressButton::OnFrame() {
    if (engine::Input::GetButtonDown(_buttonName)) ++_currentCountPressed;
    // Decided on the whole numbers, not on the fill: 3 of 5 presses show 0.6, the fifth completes
    // the step.
    const bool done = _currentCountPressed >= _countPressedForComplited;
    // A goal of no presses is met at once: show it full, not 0 / 0.
    const float fill = _countPressedForComplited > 0
                           ? static_cast<float>(_currentCountPressed) / static_cast<float>(_countPressedForComplited)
                           : 1.0f;
    Progress(fill, done);
}

REGISTER_COMPONENT(TutorialJobPressButton);

}  // namespace game
