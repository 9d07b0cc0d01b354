/*
 * Polls the player's inventory while the quest is at one stage and sets the counter to another
 * when enough of the item is there.
 */
#include "game/progress/SetGameProgressByInventarItem.h"

#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "game/progress/GameProgress.h"

namespace game {

void SetGameProgressByInventarItem::Describe(engine::Fields<SetGameProgressByInventarItem>& f) {
    f.Field("_targetType", &SetGameProgressByInventarItem::_targetType);
    f.Field("_targetCount", &SetGameProgressByInventarItem::_targetCount);
    f.Field("_gameProgressToSet", &SetGameProgressByInventarItem::_gameProgressToSet);
    f.Field("_gameProgressToWork", &SetGameProgressByInventarItem::_gameProgressToWork);
}

void SetGameProgressByInventarItem::OnStart() {
    CallRepeating(&SetGameProgressByInventarItem::Check, 0.0f, kCheckInterval);
}

void SetGameProgressByInventarItem::Check() {
    // The stage must match exactly. With the defaults a success at stage 1 sets 2, and later ticks
    // return here.
    if (GameProgress::MainQuest() != _gameProgressToWork) return;
    // The inventory is looked up on first need and kept, so a player who appears late is still
    // found.
    if (!_playerInventar) {
        engine::SceneObject* player = world().scene().FindWithTag("Player");
        if (!player) return;
        _playerInventar = player->GetComponent<Inventar>();
    }
    if (!_playerInventar) return;
    const int* count = _playerInventar->allObjects().Find(_targetType);
    // A kind that is absent fails even a target count of 0.
    if (!count) return;
    if (*count >= _targetCount) GameProgress::SetMainQuest(_gameProgressToSet);
}

REGISTER_COMPONENT(SetGameProgressByInventarItem);

}  // namespace game
