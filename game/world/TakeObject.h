#pragma once
// TakeObject: an item lying in the world; its action puts it into the
// player's inventory and removes it from the world.

#include "game/world/InteractiveObject.h"

namespace game {

class TakeObject : public InteractiveObject {
public:
    Inventar::GOTypes _goType = Inventar::GOTypes::Bomb_with_a_clock;
    int count = 1;

    static void Describe(engine::Fields<TakeObject>& f);

    void ActivateByInventar(Inventar* inventar) override;
    /// The item kind's declared name ("Shotgun_Ammo").
    std::string GetName() override;
    /// The item kind's icon; none for `none`, which hides the item.
    engine::SpriteRef GetIcon() override;
};

}  // namespace game
