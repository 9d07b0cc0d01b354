/*
 * Turns pointer events into a knob position and, from that, into axis values and drag events. A
 * press sets the reference points, each drag clamps the offset from them and passes it to
 * UpdateVirtualAxes, and a release sends the rest position through the same path so that the
 * outputs return to zero. All offsets are measured from m_StartPos and divided by MovementRange,
 * so both must match the current screen before a drag begins.
 */
#include "game/player/MobileJoystick.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/data/Registry.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/ui/RectTransform.h"

namespace game {

// The strings are the keys used in scene data, so renaming one detaches existing scenes from its
// field.
void MobileJoystick::Describe(engine::Fields<MobileJoystick>& f) {
    f.Field("typeJoystick", &MobileJoystick::typeJoystick);
    f.Field("joyAnimator", &MobileJoystick::joyAnimator);
    f.Field("trBackGround", &MobileJoystick::trBackGround);
    f.Field("trStick", &MobileJoystick::trStick);
    f.Field("MovementRange", &MobileJoystick::MovementRange);
    f.Field("axesToUse", &MobileJoystick::axesToUse);
    f.Field("horizontalAxisName", &MobileJoystick::horizontalAxisName);
    f.Field("verticalAxisName", &MobileJoystick::verticalAxisName);
    f.Field("_fixStartPosition", &MobileJoystick::_fixStartPosition);
    f.Field("isDebugJoystick2_EditMode", &MobileJoystick::isDebugJoystick2_EditMode);
    f.Field("onDragJoystick", &MobileJoystick::onDragJoystick);
}

// A ROTATION joystick leaves both use flags false and registers no axis.
void MobileJoystick::OnEnable() {
    if (typeJoystick != TypeJoystick::MOVING) return;
    m_UseX = axesToUse == AxisOption::Both || axesToUse == AxisOption::OnlyHorizontal;
    m_UseY = axesToUse == AxisOption::Both || axesToUse == AxisOption::OnlyVertical;
    if (m_UseX) {
        engine::Input::RegisterAxis(horizontalAxisName);
        m_HorizontalVirtualAxis = horizontalAxisName;
    }
    if (m_UseY) {
        engine::Input::RegisterAxis(verticalAxisName);
        m_VerticalVirtualAxis = verticalAxisName;
    }
}

void MobileJoystick::OnDisable() {
    if (typeJoystick != TypeJoystick::MOVING) return;
    // Removal goes by the names stored at registration, so an axis that was not registered is left
    // alone.
    if (!m_HorizontalVirtualAxis.empty()) engine::Input::RemoveAxis(m_HorizontalVirtualAxis);
    if (!m_VerticalVirtualAxis.empty()) engine::Input::RemoveAxis(m_VerticalVirtualAxis);
    m_HorizontalVirtualAxis.clear();
    m_VerticalVirtualAxis.clear();
}

void MobileJoystick::OnStart() {
    if (trStick) m_StartPos = engine::Vec2(trStick->position());
    // The scene's value is kept before MovementRange is overwritten, so each later rescale starts
    // from it instead of compounding.
    sceneRange_ = MovementRange;
    MovementRange = RangeForScreen();
    screenWidth_ = engine::Screen::width();
    screenHeight_ = engine::Screen::height();
    SetActiveJoy(true);
}

// A scene range of 100 becomes 150 pixels on a screen 1920 wide and 50 on one 640 wide; fractions
// are cut off.
int MobileJoystick::RangeForScreen() const {
    return static_cast<int>(static_cast<float>(engine::Screen::width()) / kReferenceWidth *
                            static_cast<float>(sceneRange_));
}

void MobileJoystick::FollowScreen() {
    if (screenWidth_ == engine::Screen::width() && screenHeight_ == engine::Screen::height()) return;
    screenWidth_ = engine::Screen::width();
    screenHeight_ = engine::Screen::height();
    MovementRange = RangeForScreen();
    // The knob rests where the layout put it for the new screen.
    if (_fixStartPosition && trStick && !isMovingJoystick) m_StartPos = engine::Vec2(trStick->position());
}

void MobileJoystick::OnPointerDown(const engine::PointerEventData& eventData) {
    FollowScreen();
    if (_fixStartPosition) {
        PlaceKnob(m_StartPos);
        // In fixed mode the drag counts from where the finger landed, so pressing off the knob's
        // centre doesn't make it jump.
        m_posLastDownPoint = eventData.position;
        return;
    }
    isFirstTouch = true;
    // The base first: the knob may hang below it.
    if (trBackGround) trBackGround->SetPosition(engine::Vec3(eventData.position, 0));
    PlaceKnob(eventData.position);
    m_StartPos = eventData.position;
    SetActiveJoy(true);
    isMovingJoystick = true;
}

void MobileJoystick::OnDrag(const engine::PointerEventData& eventData) {
    isMovingJoystick = true;
    // With range 100, a press at (200, 200) dragged to (350, 230) gives (150, 30), clamped to
    // (100, 30). Each axis is clamped on its own, so a diagonal drag can reach full deflection on
    // both.
    engine::Vec2 d = eventData.position - (_fixStartPosition ? m_posLastDownPoint : m_StartPos);
    const float range = static_cast<float>(MovementRange);
    d.x = std::clamp(d.x, -range, range);
    d.y = std::clamp(d.y, -range, range);
    PlaceKnob(m_StartPos + d);
    UpdateVirtualAxes(m_StartPos + d);
}

void MobileJoystick::OnPointerUp(const engine::PointerEventData&) {
    isMovingJoystick = false;
    PlaceKnob(m_StartPos);
    // The rest point gives a zero offset, which stops the movement and also tells the drag
    // listeners.
    UpdateVirtualAxes(m_StartPos);
    SetActiveJoy(false);
}

void MobileJoystick::UpdateVirtualAxes(engine::Vec2 knob) {
    // A range rescaled to nothing on a tiny screen must not divide by zero.
    const float range = static_cast<float>(std::max(MovementRange, 1));
    // x is stored reversed: a knob 50 pixels right of rest with range 100 gives delta.x = -0.5.
    // The axis negates it back to 0.5, while listeners receive -0.5.
    delta = engine::Vec3((m_StartPos.x - knob.x) / range, (knob.y - m_StartPos.y) / range, 0);
    if (typeJoystick == TypeJoystick::MOVING) {
        if (m_UseX) engine::Input::SetAxis(horizontalAxisName, -delta.x);
        if (m_UseY) engine::Input::SetAxis(verticalAxisName, delta.y);
    }
    onDragJoystick.Invoke(engine::Vec2(delta.x, delta.y));
}

void MobileJoystick::PlaceKnob(engine::Vec2 at) {
    if (trStick) trStick->SetPosition(engine::Vec3(at, 0));
}

void MobileJoystick::SetActiveJoy(bool on) {
    if (joyAnimator) joyAnimator->SetBool("IsActiveJoy", on);
}

REGISTER_COMPONENT(MobileJoystick);

}  // namespace game
