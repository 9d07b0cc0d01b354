#include "game/world/SavePoint.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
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
    // Coming back on after a failed save puts the player inside the
    // trigger again; that entry is not a new visit.
    if (engine::Time::Now() < _retryAfter) return;
    UISystemMesseges::Post("Saving Game Progress...", 2.0f);
    // What the save changes here, to put back if it fails.
    const int before = _status;
    std::vector<std::pair<engine::Ref<SavePoint>, int>> armed;
    for (auto& next : _activateOther)
        if (next) armed.emplace_back(next, next->Status());
    InitStatus(-1);
    for (auto& [next, status] : armed) next->InitStatus(0);
    try {
        GameProgress::SaveSlot(0);
    } catch (const savefile::SlotError& e) {
        // Nothing was saved: the old slot stays whole, this point stays
        // usable, and the player is told.
        engine::LogError(e.what());
        for (auto& [next, status] : armed)
            if (next) next->InitStatus(status);
        InitStatus(before);
        _retryAfter = engine::Time::Now() + kFailureSeconds;
        UISystemMesseges::Post("Game Progress Not Saved", kFailureSeconds);
    }
}

void SavePoint::InitStatus(int status) {
    _status = status;
    sceneObject().SetActive(status >= 0);
}

REGISTER_COMPONENT(SavePoint);

}  // namespace game
