#pragma once
// LoadSceneBtn: a button that loads a scene by its build index. Unless the
// index is 1 or asking is switched off, it first saves the player's position
// and asks through the modal window.

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class SceneObject;
template <class T>
class Fields;
}  // namespace engine

namespace game {

class LoadSceneBtn : public engine::Behaviour {
public:
    int _sceneIndex = 1;
    bool _askQuestion = true;
    engine::Ref<engine::SceneObject> _activateObjOnLoad;

    void OnStart() override;

    /// Loads the scene when `result` is true (an answer of the modal window).
    void OnClick(bool result);

    static void Describe(engine::Fields<LoadSceneBtn>& f);

private:
    void Clicked();
};

}  // namespace game
