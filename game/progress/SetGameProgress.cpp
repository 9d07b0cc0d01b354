/*
 * Assigns a fixed value to the quest counter from one of two life-cycle hooks, picked by
 * onDestroy; being a plain assignment, it can also lower the counter.
 */
#include "game/progress/SetGameProgress.h"

#include "engine/data/Registry.h"
#include "game/progress/GameProgress.h"

namespace game {

void SetGameProgress::Describe(engine::Fields<SetGameProgress>& f) {
    f.Field("onDestroy", &SetGameProgress::onDestroy);
    f.Field("volue", &SetGameProgress::volue);
}

void SetGameProgress::OnStart() {
    if (!onDestroy) GameProgress::SetMainQuest(volue);
}

void SetGameProgress::OnDestroy() {
    if (onDestroy) GameProgress::SetMainQuest(volue);
}

REGISTER_COMPONENT(SetGameProgress);

}  // namespace game
