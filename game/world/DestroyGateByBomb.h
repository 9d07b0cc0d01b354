#pragma once
// DestroyGateByBomb: a gate the player blows up with a time bomb. Planting
// the bomb shows it at the gate; ten seconds later the gate's mesh and
// collider go, the explosion plays and the way through opens.

#include "game/world/InteractiveObject.h"

namespace game {

class DestroyGateByBomb : public InteractiveObject {
public:
    engine::Ref<engine::SceneObject> _activateObjByDetonate;
    engine::Ref<engine::SceneObject> _explosion;
    engine::Ref<engine::SceneObject> _bomb;
    int _state = 0;

    static constexpr float kDetonateDelay = 10.0f;  ///< seconds from planting to the blast
    static constexpr float kExplosionHeight = 1.5f;  ///< metres above the gate's origin

    static void Describe(engine::Fields<DestroyGateByBomb>& f);

    /// 0 intact, 1 bomb ticking, 2 destroyed; also the status.
    int State() const { return _state; }
    void SetState(int value);

    void InitStatus(int status) override;
    bool CheckActivateByInventar(Inventar* inventar) override;
    void ActivateByInventar(Inventar* inventar) override;
    std::string GetName() override { return "Detonate"; }
    engine::SpriteRef GetIcon() override;

    /// Runs as the delayed call after planting.
    void Detonate();
};

}  // namespace game
