#pragma once
// GeneratorInteractiveObject: takes a fuel can to start, then charges flat
// batteries one at a time.

#include "game/world/InteractiveObject.h"

namespace game {

class GeneratorInteractiveObject : public InteractiveObject {
public:
    static void Describe(engine::Fields<GeneratorInteractiveObject>& f);

    void ActivateByInventar(Inventar* inventar) override;
    std::string GetName() override;
    engine::SpriteRef GetIcon() override;
};

}  // namespace game
