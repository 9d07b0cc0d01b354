#pragma once
// Moves the main-quest counter on once the player carries enough of an item
// kind, while the quest stands at a given stage.

#include "engine/core/Behaviour.h"
#include "game/world/inventory/Inventar.h"

namespace game {

class SetGameProgressByInventarItem : public engine::Behaviour {
public:
    Inventar::GOTypes _targetType = Inventar::GOTypes::Silver_Key;
    int _targetCount = 1;
    int _gameProgressToSet = 2;
    int _gameProgressToWork = 1;
    engine::Ref<Inventar> _playerInventar;

    static void Describe(engine::Fields<SetGameProgressByInventarItem>& f);

    void OnStart() override;

    /// One look at the player's inventory. Run as a repeating call.
    void Check();

private:
    static constexpr float kCheckInterval = 1.111f;
};

}  // namespace game
