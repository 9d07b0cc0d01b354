#pragma once
// MobileJoystick: an on-screen joystick on an overlay canvas, driven by a
// finger or the mouse through the UI's pointer events. A MOVING joystick
// registers its virtual axes while enabled and feeds them from the drag
// (right and up positive, each in -1..1, the knob's travel a square of
// MovementRange pixels); a ROTATION joystick only reports drags through
// onDragJoystick, whose x is positive to the left.
//
// Fixed mode keeps the joystick where it is placed; otherwise the base and
// the knob jump to where the finger touches down and stay there after it
// lifts. MovementRange is given for a screen 1280 pixels wide and rescaled
// to the real width at start.
//
// The window can be resized under a placed joystick: the layout moves it, so
// a press after a resize takes the knob's rest place and the range afresh
// from the new screen (otherwise the knob would snap back to where it rested
// on the old one, off its base or off the screen).
//
// Scene data: {"type": "MobileJoystick", "trBackGround": "/HUD/Joystick/Base",
//   "trStick": "/HUD/Joystick/Knob", "MovementRange": 100, "axesToUse": "Both",
//   "_fixStartPosition": true}

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/data/FieldCodec.h"
#include "engine/ui/PointerEvents.h"

namespace engine {
class Animator;
class RectTransform;
template <class T>
class Fields;
}  // namespace engine

namespace game {

class MobileJoystick : public engine::Behaviour,
                       public engine::IPointerDownHandler,
                       public engine::IDragHandler,
                       public engine::IPointerUpHandler {
public:
    enum class TypeJoystick { MOVING = 0, ROTATION = 1 };
    enum class AxisOption { Both = 0, OnlyHorizontal = 1, OnlyVertical = 2 };
    /// The drag's offset in units of MovementRange (x positive to the left).
    using EventDataJoystick = engine::Event<engine::Vec2>;

    TypeJoystick typeJoystick = TypeJoystick::MOVING;
    engine::Ref<engine::Animator> joyAnimator;
    engine::Ref<engine::RectTransform> trBackGround;
    engine::Ref<engine::RectTransform> trStick;
    int MovementRange = 100;
    AxisOption axesToUse = AxisOption::Both;
    std::string horizontalAxisName = "Horizontal";
    std::string verticalAxisName = "Vertical";
    engine::Vec2 m_StartPos{0, 0};
    engine::Vec2 m_posLastDownPoint{0, 0};
    bool m_UseX = false;
    bool m_UseY = false;
    /// The registered axes, by name; empty while not registered.
    std::string m_HorizontalVirtualAxis;
    std::string m_VerticalVirtualAxis;
    bool _fixStartPosition = false;
    bool isFirstTouch = false;
    bool isDebugJoystick2_EditMode = false;
    engine::Vec3 delta{0};
    EventDataJoystick onDragJoystick;
    bool isMovingJoystick = false;

    /// Screen width the scene's MovementRange is given for.
    static constexpr float kReferenceWidth = 1280.0f;

    static void Describe(engine::Fields<MobileJoystick>& f);

    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;

    void OnPointerDown(const engine::PointerEventData& eventData) override;
    void OnDrag(const engine::PointerEventData& eventData) override;
    void OnPointerUp(const engine::PointerEventData& eventData) override;

private:
    void FollowScreen();
    int RangeForScreen() const;
    void UpdateVirtualAxes(engine::Vec2 knob);
    void PlaceKnob(engine::Vec2 at);
    void SetActiveJoy(bool on);

    int sceneRange_ = 100;  // MovementRange as the scene gave it
    int screenWidth_ = 0, screenHeight_ = 0;  // the screen the rest place was taken on
};

}  // namespace game

namespace engine {
template <>
struct EnumNames<game::MobileJoystick::TypeJoystick> {
    static constexpr std::pair<game::MobileJoystick::TypeJoystick, const char*> values[] = {
        {game::MobileJoystick::TypeJoystick::MOVING, "MOVING"},
        {game::MobileJoystick::TypeJoystick::ROTATION, "ROTATION"}};
};
template <>
struct EnumNames<game::MobileJoystick::AxisOption> {
    static constexpr std::pair<game::MobileJoystick::AxisOption, const char*> values[] = {
        {game::MobileJoystick::AxisOption::Both, "Both"},
        {game::MobileJoystick::AxisOption::OnlyHorizontal, "OnlyHorizontal"},
        {game::MobileJoystick::AxisOption::OnlyVertical, "OnlyVertical"}};
};
}  // namespace engine
