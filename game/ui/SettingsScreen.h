#pragma once
// SettingsScreen: the settings over the main menu or the pause screen, with
// a page of the controls. "Cancel" (Escape, the pad's B) or Back goes from
// the controls to the settings and from there closes the screen. Each row
// of the page is a SettingsOption.

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
template <class T>
class Fields;
class SceneObject;
}  // namespace engine

namespace game {

class SettingsScreen : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> _mainPage;
    engine::Ref<engine::SceneObject> _controlsPage;

    void OnStart() override;
    void OnFrame() override;

    void ShowControls();
    void ShowMain();
    /// One step back: from the controls to the settings, else closed.
    void Back();
    void Close();

    static void Describe(engine::Fields<SettingsScreen>& f);
};

}  // namespace game
