/*
 * Points a compass needle, a distance label and a screen marker at the current quest target. Two
 * rhythms share `_curTarget`: the slow repeating RecalcTarget chooses it from quest progress and
 * inventory, and OnPhysicsStep draws from it, hiding the panel while it is empty. A new choice
 * therefore shows at the next physics step.
 */
#include "game/ui/UIHelpCompas.h"

#include <cmath>
#include <string>

#include "engine/core/Camera.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/progress/GameProgress.h"
#include "game/world/inventory/Inventar.h"

namespace game {

void UIHelpCompas::OnStart() {
    // The first choice comes after 5 seconds, the later ones 2 seconds apart.
    CallRepeating(&UIHelpCompas::RecalcTarget, 5.0f, 2.0f);
}

void UIHelpCompas::RecalcTarget() {
    if (GameProgress::MainQuest() < _gameProgressToStart) {
        _curTarget = nullptr;
        return;
    }
    engine::SceneObject* player = world().scene().FindWithTag("Player");
    // Without a player or an inventory the previous target stays.
    if (!player) return;
    auto* inventar = player->GetComponent<Inventar>();
    if (!inventar) return;
    const auto& items = inventar->allObjects();
    // The order sets the priority: without the key the target is `_targetMax`, even if the bomb is
    // already carried. With the key, a missing bomb leads to `_targetBomb` if that is set, a
    // carried one to `_targetGate`; no bomb and no `_targetBomb` leaves no target.
    if (!items.Contains(Inventar::GOTypes::Silver_Key))
        _curTarget = _targetMax;
    else if (!items.Contains(Inventar::GOTypes::Bomb_with_a_clock) && _targetBomb)
        _curTarget = _targetBomb;
    else if (items.Contains(Inventar::GOTypes::Bomb_with_a_clock))
        _curTarget = _targetGate;
    else
        _curTarget = nullptr;
}

float UIHelpCompas::NeedleAngle(const engine::Vec3& local) {
    // Height is dropped, so a target above or below does not tilt the reading.
    engine::Vec3 d = engine::math::Normalized(engine::Vec3(local.x, 0, local.z));
    float a = engine::math::Angle(engine::math::kForward, d);
    // Angle has no sign, so the side comes from x. Right gives 90 - 90 = 0, straight ahead 0 + 90
    // = 90, left 90 + 90 = 180, and directly behind 180 + 90 = 270.
    return local.x > 0 ? 90 - a : a + 90;
}

void UIHelpCompas::OnPhysicsStep() {
    if (!_curTarget) {
        if (_panel) _panel->sceneObject().SetActive(false);
        return;
    }
    if (_panel) _panel->sceneObject().SetActive(true);
    engine::Camera* camera = world().scene().MainCamera();
    if (!camera) return;
    const engine::Transform& view = camera->transform();
    engine::Vec3 target = _curTarget->position();
    if (_distanseText) {
        float distance = glm::length(target - view.position());
        // Cut to whole units: 12.9 shows as "12".
        _distanseText->text = std::to_string(static_cast<int>(std::trunc(distance)));
    }
    engine::Vec3 local = view.InverseTransformPoint(target);
    if (_targetIndicator) {
        // The marker is hidden for a target behind the camera, where a projected point would not
        // mark a visible place.
        bool ahead = local.z > 0;
        _targetIndicator->sceneObject().SetActive(ahead);
        if (ahead) _targetIndicator->SetPosition(camera->WorldToScreenPoint(target));
    }
    if (_compas) _compas->transform().SetEulerAngles({60, 0, NeedleAngle(local)});
}

void UIHelpCompas::Describe(engine::Fields<UIHelpCompas>& f) {
    f.Field("_panel", &UIHelpCompas::_panel);
    f.Field("_compas", &UIHelpCompas::_compas);
    f.Field("_targetIndicator", &UIHelpCompas::_targetIndicator);
    f.Field("_distanseText", &UIHelpCompas::_distanseText);
    f.Field("_targetMax", &UIHelpCompas::_targetMax);
    f.Field("_targetBomb", &UIHelpCompas::_targetBomb);
    f.Field("_targetGate", &UIHelpCompas::_targetGate);
    f.Method("RecalcTarget", &UIHelpCompas::RecalcTarget);
}

REGISTER_COMPONENT(UIHelpCompas);

}  // namespace game
