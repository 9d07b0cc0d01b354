#include "game/story/CatSceneCamera.h"

#include "engine/core/Camera.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "engine/platform/Screen.h"

namespace game {

void CatSceneCamera::Describe(engine::Fields<CatSceneCamera>& f) {
    f.Field("_newPlayerPos", &CatSceneCamera::_newPlayerPos);
}

void CatSceneCamera::OnStart() {
    // Nobody touches the phone while watching; it is not set back afterwards.
    engine::Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
    HideGameCamera();
    HidePlayer();
    HideControls();
}

void CatSceneCamera::HideGameCamera() {
    if (!_mainCamera) {
        engine::Camera* camera = sceneObject().scene().MainCamera();
        // With no game camera left, the main one may be our own: hiding it
        // would hide the cut scene itself.
        engine::Transform* root = camera ? &camera->transform().root() : nullptr;
        if (root && root != &transform().root()) _mainCamera = &root->sceneObject();
    }
    if (_mainCamera) _mainCamera->SetActive(false);
}

void CatSceneCamera::HidePlayer() {
    if (!_player) _player = sceneObject().scene().FindWithTag("Player");
    if (_player) _player->SetActive(false);
}

void CatSceneCamera::HideControls() {
    for (engine::SceneObject* o : sceneObject().scene().FindObjectsWithTag("GameController")) {
        o->SetActive(false);
        _hidened.emplace_back(o);
    }
}

void CatSceneCamera::OnDestroy() {
    if (_mainCamera) _mainCamera->SetActive(true);
    if (_player) {
        _player->SetActive(true);
        if (_newPlayerPos)
            _player->transform().SetPositionAndRotation(_newPlayerPos->position(), _newPlayerPos->rotation());
    }
    for (auto& o : _hidened)
        if (o) o->SetActive(true);
    _hidened.clear();
}

REGISTER_COMPONENT(CatSceneCamera);

}  // namespace game
