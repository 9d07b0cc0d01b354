#include "game/world/SavePoint.h"

#include "engine/core/Log.h"
#include "engine/data/Registry.h"
#include "engine/physics/Collider.h"
#include "game/progress/GameProgress.h"
#include "game/ui/UISystemMesseges.h"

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
    // A failed save must not stop the frame; the old slot stays intact.
    try {
        GameProgress::SaveSlot(0);
    } catch (const savefile::SlotError& e) {
        engine::LogError(e.what());
    }
}

void SavePoint::InitStatus(int status) {
    _status = status;
    sceneObject().SetActive(status >= 0);
}

REGISTER_COMPONENT(SavePoint);

}  // namespace game
