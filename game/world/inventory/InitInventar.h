#pragma once
// InitInventar: puts starting items into every container with a given id, at
// start (so on top of whatever a save slot restored on load).

#include "engine/core/Behaviour.h"
#include "game/world/inventory/Inventar.h"

namespace engine {
template <class T>
class Fields;
}

namespace game {

class InitInventar : public engine::Behaviour {
public:
    int _inventarID = 1;
    Inventar::GOTypes _objType = Inventar::GOTypes::Silver_Key;
    int _objCount = 1;

    static void Describe(engine::Fields<InitInventar>& f);

    void OnStart() override;
};

}  // namespace game
