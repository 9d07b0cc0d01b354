#pragma once
// Pointer events: what the UI tells components about a mouse button or a
// finger on the screen. A component takes part by deriving from the handler
// interfaces it needs (next to Behaviour):
//
//   class MobileJoystick : public engine::Behaviour, public engine::IPointerDownHandler,
//                          public engine::IDragHandler, public engine::IPointerUpHandler
//
// Routing (UISystem): a pointer going down hits the top-most raycast-target
// graphic under it; the down goes to the nearest object, from the hit one up
// through its parents, that has a pointer-down handler (or, failing that, a
// click handler), and to every such handler on that object. Drags go to the
// nearest object with a drag handler, on every move while the pointer stays
// down; the up goes to the object that took the down; a click follows when the
// pointer comes up over the same click handler it went down on. Only enabled
// components on active objects are told.

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class SceneObject;

struct PointerEventData {
    /// -1 for the mouse; a touch's finger id otherwise.
    int pointerId = -1;
    /// Screen pixels from the bottom-left corner.
    Vec2 position{0};
    /// Movement since this pointer's previous event, pixels.
    Vec2 delta{0};
    /// Where the pointer went down.
    Vec2 pressPosition{0};
    /// The object that took the down, if any.
    Ref<SceneObject> pointerPress;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& eventData) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& eventData) = 0;
};

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};

}  // namespace engine
