/*
 * Keeps a button registered with the UI system while it is enabled and turns pointer events into
 * state. Down and up events adjust a count of holding pointers, from which the tint follows; a
 * click goes through Press, as calls from code do.
 */
#include "engine/ui/Button.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "engine/ui/UISystem.h"

namespace engine {

void Button::Describe(Fields<Button>& f) {
    f.Field("interactable", &Button::interactable);
    f.Field("targetGraphic", &Button::targetGraphic);
    f.Field("normalColor", &Button::normalColor);
    f.Field("pressedColor", &Button::pressedColor);
    f.Field("disabledColor", &Button::disabledColor);
    f.Field("onClick", &Button::onClick);
    f.Method("Press", &Button::Press);
}

void Button::OnLoad() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Button::OnEnable() { world().System<UISystem>().AddButton(*this); }

void Button::OnDisable() {
    // Forgets held pointers, so the button does not come back still looking pressed.
    pressCount_.n = 0;
    world().System<UISystem>().RemoveButton(*this);
}

void Button::OnPointerDown(const PointerEventData&) { ++pressCount_.n; }

void Button::OnPointerUp(const PointerEventData&) {
    // An up can arrive after OnDisable cleared the count; it must not go below zero.
    if (pressCount_.n > 0) --pressCount_.n;
}

void Button::OnPointerClick(const PointerEventData&) { Press(); }

void Button::Press() {
    if (!interactable || !isActiveAndEnabled()) return;
    onClick.Invoke();
}

Color Button::currentTint() const {
    // Tested first, so a held button that is not interactable shows the disabled tint.
    if (!interactable) return disabledColor;
    if (isPressed()) return pressedColor;
    return normalColor;
}

REGISTER_COMPONENT(Button);

}  // namespace engine
