#pragma once
// Button: runs its onClick listeners, in the order they were added, when a
// pointer that went down on it comes up on it again (or when Press() is
// called), as long as it is interactable, enabled and active. While a pointer
// holds it, or when it is not interactable, its target graphic is drawn with
// the matching tint.

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

template <class T>
class Fields;

class Button : public Behaviour,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
public:
    bool interactable = true;
    /// The graphic tinted by the button's state; the Graphic on the button's
    /// own object when not set.
    Ref<Graphic> targetGraphic;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    Event<> onClick;

    static void Describe(Fields<Button>& f);

    void OnLoad() override;
    void OnEnable() override;
    void OnDisable() override;

    void OnPointerDown(const PointerEventData& eventData) override;
    void OnPointerUp(const PointerEventData& eventData) override;
    void OnPointerClick(const PointerEventData& eventData) override;

    /// Runs the click listeners if the button can be used now.
    void Press();
    bool isPressed() const { return pressCount_.n > 0; }
    /// The tint its target graphic is drawn with now.
    Color currentTint() const;

private:
    // Pointers holding the button now; a copy of the button starts unpressed.
    struct PressCount {
        int n = 0;
        PressCount() = default;
        PressCount(const PressCount&) {}
        PressCount& operator=(const PressCount&) { return *this; }
    };
    PressCount pressCount_;
};

}  // namespace engine
