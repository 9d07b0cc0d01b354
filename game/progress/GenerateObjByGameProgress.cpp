/*
 * Polls the quest counter from the start and, at the first tick that finds it inside the window
 * with a template set, spawns the copy and ends the polling.
 */
#include "game/progress/GenerateObjByGameProgress.h"

#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "game/progress/GameProgress.h"

namespace game {

void GenerateObjByGameProgress::Describe(engine::Fields<GenerateObjByGameProgress>& f) {
    f.Field("targetProgress", &GenerateObjByGameProgress::targetProgress);
    f.Field("_limitProgress", &GenerateObjByGameProgress::_limitProgress);
    f.Field("objPerfub", &GenerateObjByGameProgress::objPerfub);
}

void GenerateObjByGameProgress::OnStart() {
    CallRepeating(&GenerateObjByGameProgress::DoWork, 0.0f, kCheckInterval);
}

void GenerateObjByGameProgress::DoWork() {
    int quest = GameProgress::MainQuest();
    // A miss only waits for the next tick, so a counter that jumps across the window between two
    // ticks spawns nothing.
    if (quest < targetProgress || quest >= _limitProgress || !objPerfub) return;
    CancelCalls(&GenerateObjByGameProgress::DoWork);
    // The copy keeps the template's own position and rotation.
    world().Instantiate(*objPerfub);
    world().Destroy(*this);
}

REGISTER_COMPONENT(GenerateObjByGameProgress);

}  // namespace game
