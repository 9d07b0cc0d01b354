/*
 * Presses the scene's door-set button at start and again after the delay, each time only if the
 * button's status shows the press is still needed.
 */
#include "game/world/ManipulateDoors.h"

#include "engine/core/Scene.h"
#include "engine/data/Registry.h"
#include "game/world/ButtonManipulateDoorMassive.h"

namespace game {

void ManipulateDoors::Describe(engine::Fields<ManipulateDoors>& f) {
    f.Method("Work", &ManipulateDoors::Work);
}

void ManipulateDoors::OnStart() {
    auto* button = sceneObject().scene().FindObjectOfType<ButtonManipulateDoorMassive>();
    if (button && button->Status() == 0) button->ActivateByInventar(nullptr);
    CallLater(&ManipulateDoors::Work, kCloseDelay);
}

void ManipulateDoors::Work() {
    auto* button = sceneObject().scene().FindObjectOfType<ButtonManipulateDoorMassive>();
    // The button may have been used during the delay, so its status is tested again.
    if (button && button->Status() == 1) button->ActivateByInventar(nullptr);
}

REGISTER_COMPONENT(ManipulateDoors);

}  // namespace game
