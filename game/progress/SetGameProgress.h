#pragma once
// Sets the main-quest counter when its scene object starts or, by default,
// when it is destroyed (a story object that goes away moves the quest on).

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class Fields;
}

namespace game {

class SetGameProgress : public engine::Behaviour {
public:
    bool onDestroy = true;
    int volue = 1;

    static void Describe(engine::Fields<SetGameProgress>& f);

    void OnStart() override;
    void OnDestroy() override;
};

}  // namespace game
