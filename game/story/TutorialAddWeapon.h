#pragma once
// TutorialAddWeapon: rides on a tutorial step; when the step goes, the
// player gets a pistol with 30 cartridges and the game is saved to slot 0.

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class Fields;
}

namespace game {

class TutorialAddWeapon : public engine::Behaviour {
public:
    static constexpr int kCartridges = 30;

    static void Describe(engine::Fields<TutorialAddWeapon>& f);

    void OnDestroy() override;
};

}  // namespace game
