#pragma once
// ButtonManipulateDoorMassive: a button that opens and closes a whole set of
// animated doors; its status (0 closed, 1 open) restores the set on load.

#include <vector>

#include "game/world/InteractiveObject.h"

namespace game {

class InterfaceDoorOpen;

class ButtonManipulateDoorMassive : public InteractiveObject {
public:
    std::vector<engine::Ref<InterfaceDoorOpen>> _doors;

    static void Describe(engine::Fields<ButtonManipulateDoorMassive>& f);

    /// 1 opens the doors, 0 closes them; never removes the button.
    void InitStatus(int status) override;
    /// Ignores the inventory: toggles the door set.
    void ActivateByInventar(Inventar* inventar) override;
    std::string GetName() override { return "Door"; }

private:
    void SetAllOpened(bool opened);
};

}  // namespace game
