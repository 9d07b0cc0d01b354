/*
 * Turns touches and mouse presses into a virtual button. Both routes end in SetIsPressed, which
 * updates the handler and the input system together; physics steps follow the touches, and pointer
 * events follow the mouse, which has priority while held.
 */
#include "game/player/ButtnUIByTouch.h"

#include "engine/data/Registry.h"
#include "engine/input/Input.h"
#include "engine/input/VirtualButtonHandler.h"
#include "engine/platform/Screen.h"
#include "engine/ui/RectTransform.h"

namespace game {

namespace {
constexpr int kMousePointer = -1;
}

void ButtnUIByTouch::Describe(engine::Fields<ButtnUIByTouch>& f) {
    f.Field("keyName", &ButtnUIByTouch::keyName);
}

void ButtnUIByTouch::OnStart() { TakeCentre(); }

void ButtnUIByTouch::TakeCentre() {
    auto* rect = GetComponent<engine::RectTransform>();
    centerPoint3d = rect ? rect->position() : transform().position();
    centerPoint = engine::Vec2(centerPoint3d);
    screenWidth_ = engine::Screen::width();
    screenHeight_ = engine::Screen::height();
}

void ButtnUIByTouch::SetIsPressed(bool value) {
    // Repeated values are dropped, so each press is matched by one release.
    if (value == isPressed) return;
    auto* handler = GetComponent<engine::VirtualButtonHandler>();
    if (!handler) return;
    if (value) {
        handler->SetDownState();
        engine::Input::PressButton(keyName);
    } else {
        handler->SetUpState();
        engine::Input::ReleaseButton(keyName);
    }
    isPressed = value;
}

void ButtnUIByTouch::OnPhysicsStep() {
    // The mouse holds the button on its own; touches take no part meanwhile.
    if (mouseDown_) return;
    if (screenWidth_ != engine::Screen::width() || screenHeight_ != engine::Screen::height()) TakeCentre();
    const auto& touches = engine::Input::touches();
    // Also frees the button when the finger's lifting frame fell between physics steps and its end
    // was never read.
    if (touches.empty()) {
        SetIsPressed(false);
        return;
    }
    for (const engine::Touch& t : touches) {
        // While held, other fingers are ignored. Once the holder lifts, a touch later in the same
        // list that begins inside the circle can take over at once.
        if (isPressed) {
            bool lifted = t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled;
            if (t.fingerId == fingerId && lifted) SetIsPressed(false);
        } else if (t.phase == engine::TouchPhase::Began && glm::distance(t.position, centerPoint) < radius) {
            SetIsPressed(true);
            fingerId = t.fingerId;
        }
    }
}

void ButtnUIByTouch::OnPointerDown(const engine::PointerEventData& eventData) {
    if (eventData.pointerId != kMousePointer) return;
    mouseDown_ = true;
    SetIsPressed(true);
}

void ButtnUIByTouch::OnPointerUp(const engine::PointerEventData& eventData) {
    // A release without a mouse press recorded here must not let go of a button that a finger is
    // holding.
    if (eventData.pointerId != kMousePointer || !mouseDown_) return;
    mouseDown_ = false;
    SetIsPressed(false);
}

REGISTER_COMPONENT(ButtnUIByTouch);

}  // namespace game
