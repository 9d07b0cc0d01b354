#pragma once
// UIHelpCompas: guides the player to the next goal of the main quest. Every
// two seconds it picks a target from what the player carries; on every
// physics step it shows the distance, turns the needle and pins the marker.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
class RectTransform;
template <class T>
class Fields;
}  // namespace engine

namespace game {

class UIHelpCompas : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> _panel;
    engine::Ref<engine::RectTransform> _compas;
    engine::Ref<engine::RectTransform> _targetIndicator;
    engine::Ref<engine::Text> _distanseText;
    engine::Ref<engine::Transform> _curTarget;
    engine::Ref<engine::Transform> _targetMax;
    engine::Ref<engine::Transform> _targetBomb;
    engine::Ref<engine::Transform> _targetGate;
    int _gameProgressToStart = 1;

    void OnStart() override;
    void OnPhysicsStep() override;

    /// Chooses `_curTarget` from the player's inventory.
    void RecalcTarget();

    /// The needle angle in degrees for a target at `local` in the camera's
    /// frame: measured from the camera's right toward its forward.
    static float NeedleAngle(const engine::Vec3& local);

    static void Describe(engine::Fields<UIHelpCompas>& f);
};

}  // namespace game
