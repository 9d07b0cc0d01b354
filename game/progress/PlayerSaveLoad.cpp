/*
 * Ties the stored player placement to the quest counter: while it is 0 or less, the scene's own
 * placement stands and nothing is written.
 */
#include "game/progress/PlayerSaveLoad.h"

#include "engine/data/Registry.h"
#include "game/progress/GameProgress.h"

namespace game {

void PlayerSaveLoad::Describe(engine::Fields<PlayerSaveLoad>& f) {
    f.Method("Save", &PlayerSaveLoad::Save);
}

void PlayerSaveLoad::OnStart() {
    if (GameProgress::MainQuest() > 0) GameProgress::LoadPlayer();
}

void PlayerSaveLoad::Save() {
    if (GameProgress::MainQuest() > 0) GameProgress::SavePlayer();
}

REGISTER_COMPONENT(PlayerSaveLoad);

}  // namespace game
