#pragma once
// ButtonManipulateDoorMassiveHelper: a second button that passes its action
// on to another interactive object (such as the door-set button), so two
// buttons can work the same doors. It keeps no state of its own.

#include "game/world/InteractiveObject.h"

namespace game {

class ButtonManipulateDoorMassiveHelper : public InteractiveObject {
public:
    engine::Ref<InteractiveObject> _doors;

    static void Describe(engine::Fields<ButtonManipulateDoorMassiveHelper>& f);

    /// Does nothing: the status is not even stored.
    void InitStatus(int status) override {}
    void ActivateByInventar(Inventar* inventar) override;
    std::string GetName() override { return "Door"; }

private:
    bool passing_ = false;
};

}  // namespace game
