/*
 * Polls the watched door each frame and, once it reports open, spawns the cut scene and hands a
 * preset status to another object.
 */
#include "game/world/CatSceneShower.h"

#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "game/world/InterfaceDoorOpen.h"

namespace game {

void CatSceneShower::Describe(engine::Fields<CatSceneShower>& f) {
    f.Base<InteractiveObject>();
    f.Field("_catScene", &CatSceneShower::_catScene);
    f.Field("_door", &CatSceneShower::_door);
    f.Field("_interactiveObject", &CatSceneShower::_interactiveObject);
    f.Field("_interactiveObjectStatus", &CatSceneShower::_interactiveObjectStatus);
}

void CatSceneShower::OnFrame() {
    if (!_door || !_door->Opened()) return;
    if (_catScene) world().Instantiate(*_catScene);
    // The base InitStatus removes an object whose status is negative, so restoring this value on
    // load removes the shower again.
    _status = -1;
    world().Destroy(sceneObject());
    if (_interactiveObject) _interactiveObject->InitStatus(_interactiveObjectStatus);
}

REGISTER_COMPONENT(CatSceneShower);

}  // namespace game
