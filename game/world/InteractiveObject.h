#pragma once
// InteractiveObject: the contract of every world object the player can act
// on. The action panel asks whether it can be activated with the player's
// inventory and offers one action with its name and icon; the save file keeps
// its identity and its status, an integer that holds the object's whole
// persistent state, and hands the status back through InitStatus on load.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/Sprite.h"
#include "game/world/inventory/Inventar.h"

namespace game {

class InteractiveObject : public engine::Behaviour {
public:
    int _uniqID = 0;
    int _status = 0;

    static void Describe(engine::Fields<InteractiveObject>& f);

    int UniqID() const { return _uniqID; }
    int Status() const { return _status; }
    /// Stores the value and does nothing else.
    void SetStatus(int value) { _status = value; }

    /// Restores the object from a saved status (−1: it was not saved). The
    /// base stores it and removes the object when it is negative.
    virtual void InitStatus(int status);
    /// `inventar` is the player's inventory, or null from scene scripts.
    virtual bool CheckActivateByInventar(Inventar* inventar);
    virtual void ActivateByInventar(Inventar* inventar);
    virtual std::string GetName();
    /// The action's icon; none hides the action from the panel.
    virtual engine::SpriteRef GetIcon();

protected:
    /// The inventory holds kind `type` (an entry whose count is not 0).
    static bool Has(const Inventar* inventar, Inventar::GOTypes type);
    /// Takes one item of kind `type` out of the inventory.
    static void TakeOne(Inventar* inventar, Inventar::GOTypes type);
};

}  // namespace game
