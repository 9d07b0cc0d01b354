#pragma once
// RadioStationInteractive: takes a charged battery to power up, then calls
// for help, which plays the final cut scene.

#include "game/world/InteractiveObject.h"

namespace game {

class RadioStationInteractive : public InteractiveObject {
public:
    engine::Ref<engine::SceneObject> _finalCatScene;

    static void Describe(engine::Fields<RadioStationInteractive>& f);

    void ActivateByInventar(Inventar* inventar) override;
    std::string GetName() override;
    engine::SpriteRef GetIcon() override;
};

}  // namespace game
