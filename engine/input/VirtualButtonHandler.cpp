/*
 * Turns a control's down and up states into presses and releases of a named button, remembering
 * the last state so that disabling releases the button only if this handler still has it down.
 */
#include "engine/input/VirtualButtonHandler.h"

#include "engine/data/Registry.h"
#include "engine/input/Input.h"

namespace engine {

void VirtualButtonHandler::SetDownState() {
    Input::PressButton(Name);
    down_ = true;
}

void VirtualButtonHandler::SetUpState() {
    Input::ReleaseButton(Name);
    down_ = false;
}

void VirtualButtonHandler::OnDisable() {
    if (down_) SetUpState();
}

void VirtualButtonHandler::Describe(Fields<VirtualButtonHandler>& f) {
    f.Field("Name", &VirtualButtonHandler::Name);
    f.Method("SetDownState", &VirtualButtonHandler::SetDownState);
    f.Method("SetUpState", &VirtualButtonHandler::SetUpState);
}

REGISTER_COMPONENT(VirtualButtonHandler);

}  // namespace engine
