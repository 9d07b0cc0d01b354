#include "game/story/TutorialAddWeapon.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "game/progress/GameProgress.h"
#include "game/progress/savefile/SlotFormat.h"
#include "game/story/TutorialStep.h"
#include "game/world/inventory/Inventar.h"

namespace game {

void TutorialAddWeapon::Describe(engine::Fields<TutorialAddWeapon>&) {}

void TutorialAddWeapon::OnDestroy() {
    // Leaving the scene takes the step down too: a save made now would
    // write a half-dismantled scene over the player's slot.
    if (world().IsUnloadingScene()) return;
    // The save holds the player, so without one there is nothing to keep.
    if (!sceneObject().scene().FindWithTag("Player")) return;
    if (Inventar* inventar = FindPlayerInventar(sceneObject().scene())) {
        inventar->AddObjects(Inventar::GOTypes::Gun, 1);
        inventar->AddObjects(Inventar::GOTypes::Gun_Ammo, kCartridges);
    }
    // A failed save must not stop the frame; the old slot stays intact.
    try {
        GameProgress::SaveSlot(0);
    } catch (const savefile::SlotError& e) {
        engine::LogError(e.what());
    }
}

REGISTER_COMPONENT(TutorialAddWeapon);

}  // namespace game
