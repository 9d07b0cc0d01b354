/*
 * Opens and closes the inventory panel and fills it with copies of a template entry. OnFrame
 * drives it all: a press of "Fire3" either hides the panel or activates it and calls ShowInventar,
 * which drops the old copies and builds new ones from the player's Inventar. The player is looked
 * up by tag at each use, so no pointer to it is kept between frames.
 */
#include "game/ui/PanelPlayerInventar.h"

#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "engine/input/Input.h"
#include "game/ui/EntryFromTemplate.h"
#include "game/world/inventory/Inventar.h"

namespace game {

namespace {
constexpr float kFirstX = 80;
constexpr float kFirstY = -80;
constexpr float kRowStep = 160;

// Null both when no object is tagged "Player" and when that object has no Inventar, so callers
// need one check.
Inventar* PlayerInventar() {
    engine::SceneObject* player = engine::World::Current().scene().FindWithTag("Player");
    return player ? player->GetComponent<Inventar>() : nullptr;
}
}  // namespace

void PanelPlayerInventar::OnStart() {
    if (_baseButton) _baseButton->sceneObject().SetActive(false);
    if (_panel) _panel->SetActive(false);
}

void PanelPlayerInventar::OnFrame() {
    if (!engine::Input::GetButtonDown("Fire3")) return;
    if (_panel && _panel->activeSelf()) {
        _panel->SetActive(false);
        return;
    }
    // "Fire2" held during the opening press runs the fill first, so the added items are already in
    // the list that ShowInventar reads.
    if (engine::Input::GetButton("Fire2")) FillPlayerInventar();
    if (_panel) _panel->SetActive(true);
    ShowInventar();
}

void PanelPlayerInventar::FillPlayerInventar() {
    // A tester's shortcut, deliberately not shown anywhere in the interface.
    using K = Inventar::GOTypes;
    static constexpr Inventar::Item kEverything[] = {
        {K::Machinegun, 1}, {K::Machinegun_Ammo, 1000}, {K::Shotgun, 1},    {K::Shotgun_Ammo, 1000},
        {K::Gun, 1},        {K::Gun_Ammo, 1000},        {K::Silver_Key, 1}, {K::Bomb_with_a_clock, 1}};
    Inventar* inventar = PlayerInventar();
    if (!inventar) return;
    for (const auto& item : kEverything) inventar->AddObjects(item.type, item.count);
}

void PanelPlayerInventar::ShowInventar() {
    // The column starts over at (80, -80) on each rebuild; the following entries land at y -240,
    // -400 and so on.
    _offset = engine::math::kRight * kFirstX + engine::math::kUp * kFirstY;
    // Old copies go before the checks below, so a missing player leaves an empty list instead of a
    // stale one.
    DestroyEntries(_buttons);
    Inventar* inventar = PlayerInventar();
    if (!inventar || !_baseButton) return;
    for (const auto& [kind, count] : inventar->allObjects()) {
        engine::SceneObject& entry = EntryFromTemplate(*_baseButton, _offset,
                                                       ItemLabel(Inventar::GOTypesName(kind), count),
                                                       Inventar::GetIcon(kind));
        _buttons.push_back(&entry.transform());
        _offset -= engine::math::kUp * kRowStep;
    }
}

// `_offset` and `_buttons` are left out because ShowInventar rebuilds both.
void PanelPlayerInventar::Describe(engine::Fields<PanelPlayerInventar>& f) {
    f.Field("_baseButton", &PanelPlayerInventar::_baseButton);
    f.Field("_panel", &PanelPlayerInventar::_panel);
    f.Method("ShowInventar", &PanelPlayerInventar::ShowInventar);
}

REGISTER_COMPONENT(PanelPlayerInventar);

}  // namespace game
