#pragma once
// CatSceneShower: plays a cut scene once the door it watches is open, then
// removes itself so the cut scene does not play again.

#include "game/world/InteractiveObject.h"

namespace game {

class InterfaceDoorOpen;

class CatSceneShower : public InteractiveObject {
public:
    engine::Ref<engine::SceneObject> _catScene;
    engine::Ref<InterfaceDoorOpen> _door;
    engine::Ref<InteractiveObject> _interactiveObject;
    int _interactiveObjectStatus = 0;

    static void Describe(engine::Fields<CatSceneShower>& f);

    void OnFrame() override;
};

}  // namespace game
