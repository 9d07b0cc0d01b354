#pragma once
// CatSceneLifeTime: sits on a cut scene's root. The cut scene ends after its
// lifetime, at "Cancel" when it may be skipped, or when someone calls Kill();
// only an end through Kill() hands over to the next cut scene.

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"

namespace engine {
template <class T>
class Fields;
}

namespace game {

class CatSceneLifeTime : public engine::Behaviour {
public:
    float _lifeTime = 90;  ///< seconds of game time
    engine::Ref<engine::Transform> _nextScene;
    bool _skibeble = true;
    bool _extreamExit = true;

    static void Describe(engine::Fields<CatSceneLifeTime>& f);

    void OnStart() override;
    void OnFrame() override;
    void OnDestroy() override;

    /// Ends the cut scene now and lets the next one start.
    void Kill();
};

}  // namespace game
