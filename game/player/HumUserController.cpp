#include "game/player/HumUserController.h"

#include <cmath>
#include <string>

#include "engine/core/Camera.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "game/player/HumAimatorController.h"
#include "game/player/HumWeaponContr.h"
#include "game/player/KickReach.h"
#include "game/ui/EntryFromTemplate.h"
#include "game/world/InteractiveObject.h"
#include "game/world/TargetActivePanel.h"
#include "game/world/inventory/GameContentAsset.h"
#include "game/world/inventory/Inventar.h"

namespace game {

namespace {
constexpr float kDeadZone = 0.2f;
constexpr float kAheadHeight = 1.0f;     // metres above the feet the obstacle ray starts
constexpr float kAheadReach = 3.0f;
constexpr float kOverheadHeight = 2.0f;  // the overhead ray looks from 2 m to 4 m
constexpr float kOverheadReach = 2.0f;
constexpr float kLookReach = 50.0f;
constexpr float kLookMinAhead = 1.0f;    // a look hit nearer than this in front is not aimed at
constexpr float kSearchInterval = 1.0f;  // seconds of game time between searches
constexpr float kSearchReach = 3.0f;     // an object this far or farther is not offered
constexpr float kSearchAhead = 0.3f;     // local z beyond which a candidate counts as in front
}  // namespace

void HumUserController::OnStart() {
    hac = GetComponent<HumAimatorController>();
    _inventar = GetComponent<Inventar>();
    engine::Camera* cam = sceneObject().scene().MainCamera();
    mainCamera = cam ? &cam->transform() : nullptr;
    // The action panel's icons come from the content asset: read it now, not
    // in the middle of play on the first thing the player walks up to.
    GameContentAsset::Instance();
}

void HumUserController::OnFrame() {
    float forward = ForwardInput();
    if (hac) {
        hac->inputParamForward = forward;
        if (std::abs(hac->inputParamForward) < kDeadZone) hac->inputParamForward = 0;
    }
    if (mainCamera) {
        if (hac) hac->inputParamTurn = TurnInput() + hac->NeedCharRotForAimAngle() / 30.0f;
        engine::Vec3 lookPoint = LookPoint();
        if (hac) hac->SetLookPoint(lookPoint);
    }
    SearchActivity();
    Buttons();
}

float HumUserController::ForwardInput() {
    float a = engine::Input::GetAxis("Vertical");
    // Half speed at most once: walking slowly, an obstacle ahead at chest
    // height, or something overhead between 2 m and 4 m.
    if (engine::Input::GetKey(engine::Key::LeftShift)) return a * 0.5f;
    const engine::Transform& t = transform();
    if (engine::Physics::Raycast(t.position() + engine::math::kUp * kAheadHeight, t.forward(), kAheadReach))
        return a * 0.5f;
    if (engine::Physics::Raycast(t.position() + engine::math::kUp * kOverheadHeight, t.up(), kOverheadReach))
        return a * 0.5f;
    return a;
}

float HumUserController::TurnInput() const {
    // Our facing in the camera's axes: turn so that we face its view.
    engine::Vec3 v = mainCamera->InverseTransformDirection(transform().forward());
    if (v.z >= 0) return -2.0f * v.x;
    // Facing away from the view: turn at full speed, to the right when
    // exactly opposite.
    return v.x < 0 ? 4.0f : -4.0f;
}

engine::Vec3 HumUserController::LookPoint() {
    engine::Vec3 from = mainCamera->position();
    engine::Vec3 dir = mainCamera->forward();
    if (engine::Physics::Raycast(from, dir, _rh, kLookReach) &&
        transform().InverseTransformPoint(_rh.point).z > kLookMinAhead)
        return _rh.point;
    return from + dir * kLookReach;
}

void HumUserController::SearchActivity() {
    if (engine::Time::Now() < _searchActivityNextTime) return;
    engine::Scene& scene = sceneObject().scene();
    engine::Transform& self = transform();
    engine::Transform* best = nullptr;
    float bestDistance = 0;
    // Containers first, then interactive objects. The first candidate is
    // taken untested, so it may lie behind us; only nearer ones in front
    // replace it.
    auto consider = [&](engine::Transform& candidate) {
        if (&candidate == &self) return;
        float distance = glm::length(candidate.position() - self.position());
        if (!best) {
            best = &candidate;
            bestDistance = distance;
        } else if (self.InverseTransformPoint(candidate.position()).z > kSearchAhead &&
                   distance < bestDistance) {
            best = &candidate;
            bestDistance = distance;
        }
    };
    scene.ForEachObjectOfType<Inventar>([&](Inventar& c) { consider(c.transform()); });
    scene.ForEachObjectOfType<InteractiveObject>([&](InteractiveObject& c) { consider(c.transform()); });
    if (best) CheckActivity(best, bestDistance);
    _searchActivityNextTime = engine::Time::Now() + kSearchInterval;
}

void HumUserController::CheckActivity(engine::Transform* gObj, float dist) {
    TargetActivePanel* panel = TargetActivePanel::inst().get();
    if (!(dist < kSearchReach) || !gObj || gObj == &transform()) {
        if (panel) panel->Clear();
        _targetObj = nullptr;
        return;
    }
    if (_targetObj && _targetObj.get() == gObj) return;
    if (panel) panel->Clear();
    _targetObj = gObj;
    if (panel) panel->_targetGlobalPosition = gObj->position();
    if (auto* container = gObj->sceneObject().GetComponent<Inventar>()) OfferContainer(*container);
    if (auto* object = gObj->sceneObject().GetComponent<InteractiveObject>()) OfferInteractive(*object);
}

void HumUserController::OfferContainer(Inventar& container) {
    TargetActivePanel* panel = TargetActivePanel::inst().get();
    if (!panel) return;
    engine::Ref<HumUserController> self = this;
    engine::Ref<Inventar> from = &container;
    for (const auto& [kind, count] : container.allObjects()) {
        if (count < 1) continue;
        std::string label = ItemLabel(Inventar::GOTypesName(kind), count);
        // The count as built: a container emptied meanwhile still hands it
        // all over (its entry just goes).
        panel->AddAction(label, Inventar::GetIcon(kind), [self, from, kind = kind, count = count] {
            if (from) from->AddObjects(kind, -count);
            if (!self) return;
            if (self->_inventar) self->_inventar->AddObjects(kind, count);
            self->_targetObj = nullptr;
        });
    }
}

void HumUserController::OfferInteractive(InteractiveObject& object) {
    TargetActivePanel* panel = TargetActivePanel::inst().get();
    if (!panel || !object.CheckActivateByInventar(_inventar.get())) return;
    engine::Ref<HumUserController> self = this;
    engine::Ref<InteractiveObject> target = &object;
    panel->AddAction(object.GetName(), object.GetIcon(), [self, target] {
        if (!self) return;
        if (target) target->ActivateByInventar(self->_inventar.get());
        self->_targetObj = nullptr;
    });
}

void HumUserController::Buttons() {
    HumWeaponContr* holder = hac ? hac->_weaponCtrl.get() : nullptr;
    if (engine::Input::GetButtonDown("Fire1")) {
        if (CheckDamagebleNearChar()) {
            if (hac) hac->MakeKick();
        } else if (holder) {
            holder->SetFireBtn(true);
        }
    }
    if (engine::Input::GetButtonUp("Fire1") && holder) holder->SetFireBtn(false);
    if (engine::Input::GetButtonDown("Fire2") && hac) hac->TakeNextGun();
}

bool HumUserController::CheckDamagebleNearChar() {
    return FindKickReceiver(transform(), _overlaps) != nullptr;
}

REGISTER_COMPONENT(HumUserController);

}  // namespace game
