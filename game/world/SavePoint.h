#pragma once
// SavePoint: a trigger volume that saves the game when the player walks in,
// then switches itself off and arms the save points it names.

#include <vector>

#include "game/world/InteractiveObject.h"

namespace game {

class SavePoint : public InteractiveObject {
public:
    std::vector<engine::Ref<SavePoint>> _activateOther;

    static void Describe(engine::Fields<SavePoint>& f);

    void OnTriggerEnter(engine::Collider& other) override;

    /// 0 or more: armed (object active); negative: used (object inactive).
    /// Never destroys the object.
    void InitStatus(int status) override;
    std::string GetName() override { return ""; }
    /// None: a save point is never offered as an action.
    engine::SpriteRef GetIcon() override { return nullptr; }

    /// What entering the trigger does, for the object that entered. When
    /// the save fails, the point and the ones it would arm stay as they were
    /// and the message line says so.
    void Entered(engine::SceneObject& other);

    /// Seconds the failure line shows; the trigger waits as long before it
    /// saves again.
    static constexpr float kFailureSeconds = 3.0f;

private:
    float _retryAfter = -1;
};

}  // namespace game
