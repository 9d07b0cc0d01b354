/*
 * Requests scene 0 from OnStart, with no condition and no question asked.
 */
#include "game/ui/ExitToMainMenuOnStart.h"

#include "engine/data/Registry.h"
#include "engine/platform/SceneLoader.h"

namespace game {

void ExitToMainMenuOnStart::OnStart() {
    engine::SceneLoader::Load(0);
}

REGISTER_COMPONENT(ExitToMainMenuOnStart);

}  // namespace game
