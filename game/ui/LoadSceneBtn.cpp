/*
 * Turns a click into a scene load, either at once or after a yes from the modal window. Both
 * routes end in OnClick, which is also exposed by name for scene data.
 */
#include "game/ui/LoadSceneBtn.h"

#include "engine/data/Registry.h"
#include "engine/platform/SceneLoader.h"
#include "engine/ui/Button.h"
#include "game/progress/GameProgress.h"
#include "game/ui/VarnModalWindow.h"

namespace game {

void LoadSceneBtn::OnStart() {
    auto* button = GetComponent<engine::Button>();
    if (!button) return;
    // The listener holds a reference it can test, not a bare pointer, since the component may be
    // gone when the call comes.
    engine::Ref<LoadSceneBtn> self(this);
    button->onClick.AddListener([self] {
        if (self) self->Clicked();
    });
}

void LoadSceneBtn::Clicked() {
    if (_sceneIndex == 1 || !_askQuestion) {
        OnClick(true);
        return;
    }
    // The position is kept whatever the answer.
    GameProgress::SavePlayer();
    // Show comes first, so that inst() can give the window to listen to. If there is none, the
    // click loads nothing.
    VarnModalWindow::Show();
    if (auto& window = VarnModalWindow::inst()) {
        engine::Ref<LoadSceneBtn> self(this);
        window->onChoose.AddListener([self](bool result) {
            if (self) self->OnClick(result);
        });
    }
}

void LoadSceneBtn::OnClick(bool result) {
    // A refusal leaves the button active, so it can be clicked again.
    if (!result) return;
    sceneObject().SetActive(false);
    if (_activateObjOnLoad) _activateObjOnLoad->SetActive(true);
    engine::SceneLoader::Load(_sceneIndex);
}

void LoadSceneBtn::Describe(engine::Fields<LoadSceneBtn>& f) {
    f.Field("_sceneIndex", &LoadSceneBtn::_sceneIndex);
    f.Field("_askQuestion", &LoadSceneBtn::_askQuestion);
    f.Field("_activateObjOnLoad", &LoadSceneBtn::_activateObjOnLoad);
    f.Method("OnClick", &LoadSceneBtn::OnClick);
}

REGISTER_COMPONENT(LoadSceneBtn);

}  // namespace game
