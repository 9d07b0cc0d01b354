#include "game/progress/TestSaver.h"

#include "engine/core/Log.h"
#include "engine/data/Registry.h"
#include "game/progress/GameProgress.h"

namespace game {

void TestSaver::OnLoad() {
    // A slot that cannot be read must not stop the scene from loading: it is
    // refused before anything changes, so the scene stays as authored, and
    // the reason goes to the error log.
    try {
        GameProgress::LoadSlot(0);
    } catch (const savefile::SlotError& e) {
        engine::LogError(e.what());
    }
}

REGISTER_COMPONENT(TestSaver);

}  // namespace game
