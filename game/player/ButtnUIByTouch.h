#pragma once
// ButtnUIByTouch: an on-screen button that holds a virtual button (keyName)
// while the finger that began inside its circle stays on the screen, wherever
// that finger slides. Touches are read in physics steps, so a touch whose
// first frame has no physics step is never seen beginning. The mouse holds
// it through the UI's pointer events for as long as its left button is down
// (a touch screen's pointer comes as a touch, and is left to the touches).
// The state changes through the VirtualButtonHandler on the same object;
// without one it stays as it is. The circle's centre is taken at start and
// again after the screen changes size, since the layout moves the button
// with the window's corner.
//
// Scene data: {"type": "ButtnUIByTouch", "keyName": "Fire2"} next to
//   {"type": "VirtualButtonHandler", "Name": "Fire2"} and a raycast-target Image.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerEvents.h"

namespace engine {
template <class T>
class Fields;
}

namespace game {

class ButtnUIByTouch : public engine::Behaviour,
                       public engine::IPointerDownHandler,
                       public engine::IPointerUpHandler {
public:
    std::string keyName = "Fire1";
    engine::Vec3 rectStartPoint{0};
    engine::Vec3 rectEndPoint{0};
    engine::Vec2 centerPoint{0, 0};
    engine::Vec3 centerPoint3d{0};
    /// Screen pixels.
    float radius = 30;
    bool isPressed = false;
    int fingerId = 0;

    static void Describe(engine::Fields<ButtnUIByTouch>& f);

    void OnStart() override;
    void OnPhysicsStep() override;
    void OnPointerDown(const engine::PointerEventData& eventData) override;
    void OnPointerUp(const engine::PointerEventData& eventData) override;

    bool IsPressed() const { return isPressed; }
    void SetIsPressed(bool value);

private:
    void TakeCentre();

    bool mouseDown_ = false;
    int screenWidth_ = 0, screenHeight_ = 0;  // the screen the centre was taken on
};

}  // namespace game
