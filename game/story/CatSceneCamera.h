#pragma once
// CatSceneCamera: while its cut scene exists, the game's camera, the player
// and everything tagged "GameController" (controls and HUD) are switched off;
// when it goes they come back, the player optionally moved to a new spot.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"

namespace engine {
template <class T>
class Fields;
}

namespace game {

class CatSceneCamera : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> _mainCamera;
    engine::Ref<engine::SceneObject> _player;
    std::vector<engine::Ref<engine::SceneObject>> _hidened;
    engine::Ref<engine::Transform> _newPlayerPos;

    static void Describe(engine::Fields<CatSceneCamera>& f);

    void OnStart() override;
    void OnDestroy() override;

private:
    void HideGameCamera();
    void HidePlayer();
    void HideControls();
};

}  // namespace game
