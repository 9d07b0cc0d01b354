/*
 * Holds the shared ending of tutorial steps: a derived step calls Progress each frame, which
 * schedules the object's destruction once done, and OnDestroy then activates the next step.
 */
#include "game/story/TutorialStep.h"

#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "game/world/inventory/Inventar.h"

namespace game {

void TutorialStep::Describe(engine::Fields<TutorialStep>& f) {
    f.Field("_nextJob", &TutorialStep::_nextJob);
    f.Field("_imageInicator", &TutorialStep::_imageInicator);
}

void TutorialStep::OnDestroy() {
    if (_nextJob) _nextJob->sceneObject().SetActive(true);
}

void TutorialStep::Progress(float fill, bool done) {
    if (_imageInicator && _imageInicator->type == engine::ImageType::Filled) {
        _imageInicator->SetFillAmount(fill);
        if (done) _imageInicator->color = engine::Color{0, 1, 0, 1};
    }
    // Outside the indicator check, so a step with no indicator still ends.
    if (done) world().Destroy(sceneObject(), kLinger);
}

Inventar* FindPlayerInventar(const engine::Scene& scene) {
    engine::SceneObject* player = scene.FindWithTag("Player");
    // Null covers both a missing player and a player without an inventory.
    return player ? player->GetComponent<Inventar>() : nullptr;
}

}  // namespace game
