/*
 * Strips the player at start and, after a delay, ends the enclosing cut scene through its
 * CatSceneLifeTime.
 */
#include "game/story/TutorialFinal.h"

#include "engine/core/Scene.h"
#include "engine/data/Registry.h"
#include "game/player/HumAimatorController.h"
#include "game/story/CatSceneLifeTime.h"
#include "game/world/inventory/Inventar.h"

namespace game {

void TutorialFinal::Describe(engine::Fields<TutorialFinal>& f) { f.Method("Work", &TutorialFinal::Work); }

void TutorialFinal::OnStart() {
    // Queued before the player lookup, so the cut scene still ends when no player is found.
    CallLater(&TutorialFinal::Work, kDelay);
    engine::SceneObject* player = sceneObject().scene().FindWithTag("Player");
    if (!player) return;
    if (auto* aim = player->GetComponent<HumAimatorController>()) aim->TakeGun(0);
    if (auto* inventar = player->GetComponent<Inventar>()) inventar->allObjects().Clear();
}

void TutorialFinal::Work() {
    // Kill() rather than a plain destroy, because only Kill() lets the next cut scene start.
    if (auto* life = GetComponentInParent<CatSceneLifeTime>()) life->Kill();
}

REGISTER_COMPONENT(TutorialFinal);

}  // namespace game
