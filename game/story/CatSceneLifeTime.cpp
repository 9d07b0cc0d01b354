#include "game/story/CatSceneLifeTime.h"

#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "engine/input/Input.h"

namespace game {

void CatSceneLifeTime::Describe(engine::Fields<CatSceneLifeTime>& f) {
    f.Field("_lifeTime", &CatSceneLifeTime::_lifeTime);
    f.Field("_nextScene", &CatSceneLifeTime::_nextScene);
    f.Field("_skibeble", &CatSceneLifeTime::_skibeble);
    f.Method("Kill", &CatSceneLifeTime::Kill);
}

void CatSceneLifeTime::OnStart() { CallLater(&CatSceneLifeTime::Kill, _lifeTime); }

void CatSceneLifeTime::OnFrame() {
    if (_skibeble && engine::Input::GetButtonDown("Cancel")) Kill();
}

void CatSceneLifeTime::Kill() {
    _extreamExit = false;
    world().Destroy(sceneObject());
}

void CatSceneLifeTime::OnDestroy() {
    // A scene that is being unloaded takes a killed cut scene with it: the
    // next one would only be built into the dying scene.
    if (_extreamExit || !_nextScene || world().IsUnloadingScene()) return;
    world().Instantiate(_nextScene->sceneObject(), engine::Vec3(0), engine::math::Identity());
}

REGISTER_COMPONENT(CatSceneLifeTime);

}  // namespace game
