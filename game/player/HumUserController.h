#pragma once
// HumUserController: the one place the player's controls are read. Each
// frame it turns the virtual input into the animation driver's walking and
// turning inputs and look point, kicks or pulls the trigger on "Fire1",
// takes the next gun on "Fire2" and runs the search for actionable objects.
//
// "Vertical" walks (halved with left Shift, or near an obstacle ahead or
// overhead); the body turns toward where the main camera looks; the look
// point is what the centre of the camera's view shows, unless that lies
// within a metre in front of the player.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/physics/Physics.h"

namespace engine {
class Collider;
}

namespace game {

class HumAimatorController;
class Inventar;
class InteractiveObject;

class HumUserController : public engine::Behaviour {
public:
    engine::Ref<HumAimatorController> hac;
    engine::Ref<engine::Transform> mainCamera;
    engine::Ref<Inventar> _inventar;
    engine::RaycastHit _rh;
    float _searchActivityNextTime = 0;
    engine::Ref<engine::Transform> _targetObj;
    float _lastMouseLookTime = 0;
    float _nextSearchTargetTime = 0;
    engine::Ref<engine::Transform> _autoAimTarget;

    void OnStart() override;
    void OnFrame() override;

    /// A hit receiver of another object stands in kicking reach in front of
    /// the chest.
    bool CheckDamagebleNearChar();
    /// The search for the nearest actionable object (once a second).
    void SearchActivity();
    /// Offers the actions of `gObj`, `dist` metres away, on the action panel.
    void CheckActivity(engine::Transform* gObj, float dist);
    void AutoAim() {}

private:
    float ForwardInput();
    float TurnInput() const;
    engine::Vec3 LookPoint();
    void Buttons();

    void OfferContainer(Inventar& container);
    void OfferInteractive(InteractiveObject& object);

    std::vector<engine::Collider*> _overlaps;  // reused by the kick test
};

}  // namespace game
