#include "game/world/SavePoint.h"

#include "engine/data/Registry.h"
#include "engine/physics/Collider.h"
#include "game/ui/UISystemMesseges.h"
#include "game/world/SaveLinks.h"

namespace game {

void SavePoint::Describe(engine::Fields<SavePoint>& f) {
    f.Base<InteractiveObject>();
    f.Field("_activateOther", &SavePoint::_activateOther);
}

void SavePoint::OnTriggerEnter(engine::Collider& other) {
    Entered(other.sceneObject());
}

void SavePoint::Entered(engine::SceneObject& other) {
    if (!other.CompareTag("Player")) return;
    UISystemMesseges::Post("Saving Game Progress...", 2.0f);
    InitStatus(-1);
    for (auto& next : _activateOther)
        if (next) next->InitStatus(0);
    if (SaveLinks::SaveSlot) SaveLinks::SaveSlot(0);
}

void SavePoint::InitStatus(int status) {
    _status = status;
    sceneObject().SetActive(status >= 0);
}

REGISTER_COMPONENT(SavePoint);

}  // namespace game
