#pragma once
// ForceSetWeaponShootgun: a scene script that keeps the shotgun in the
// player's hands while it is active (a scripted fight): every half second,
// from a second after start, it takes the shotgun if the hands hold another
// gun and the inventory has one. When it is switched off or goes away the
// hands are emptied and the shotgun's cartridges go back to the inventory.

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class Fields;
}

namespace game {

class HumAimatorController;

class ForceSetWeaponShootgun : public engine::Behaviour {
public:
    engine::Ref<HumAimatorController> _hac;

    static constexpr int kShotgun = 2;

    static void Describe(engine::Fields<ForceSetWeaponShootgun>& f);

    void OnStart() override;
    void OnDisable() override;
    void OnDestroy() override;

    void Work();

private:
    void Release();
};

}  // namespace game
