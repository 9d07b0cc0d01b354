/*
 * Queues input events and turns them, once a frame, into a steady picture of keys, pointer, pad,
 * touches and named buttons and axes. The public calls validate and push to queue_; BeginFrame
 * merges it with later_, runs each event through Apply or ApplyTouch, settles who owns a pointer
 * press, then derives the named buttons. Those are computed once per frame and stored, while
 * GetAxis works its value out on each call. Named events carry an index into buttons_ or axes_,
 * whose entries are not removed, so a queued index stays good.
 */
#include "engine/input/VirtualInput.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"

namespace engine {

namespace {

constexpr float kFlag = InputEvent::kFlag;

template <class E>
size_t Index(E e) {
    // A plain cast with no range test; callers run the matching Valid check first, since the
    // result indexes a fixed array.
    return static_cast<size_t>(e);
}

bool ValidKey(Key k) {
    // None is refused although keys_ has a slot for it, so an unmapped key cannot show up as held.
    return k > Key::None && k < Key::Count;
}
bool ValidMouseButton(int b) {
    return b >= 0 && b < kMouseButtonCount;
}
bool ValidPadButton(GamePadButton b) {
    return b >= GamePadButton::A && b < GamePadButton::Count;
}
bool ValidPadAxis(GamePadAxis a) {
    return a >= GamePadAxis::LeftX && a < GamePadAxis::Count;
}

float DeadZoned(float v) {
    float m = std::abs(v);
    // Written as a negated comparison so that NaN also reads 0.
    if (!(m > VirtualInput::kPadDeadZone)) return 0;
    // Rescaling makes the value grow from 0 at the edge of the dead zone instead of jumping to
    // 0.15. For v = -0.575: (0.575 - 0.15) / 0.85 = 0.5, and copysign gives -0.5.
    return std::copysign(
        std::min(1.0f, (m - VirtualInput::kPadDeadZone) / (1 - VirtualInput::kPadDeadZone)), v);
}

/// The value farther from 0; the first on a tie.
float Stronger(float a, float b) {
    // Because a tie keeps the first argument, the order in which callers offer their sources
    // decides between equal opposites: Stronger(-1, 1) is -1.
    return std::abs(b) > std::abs(a) ? b : a;
}

}  // namespace

// ------------------------------------------------------------------ bindings

std::vector<ButtonBinding> VirtualInput::DefaultButtonBindings() {
    using P = GamePadButton;
    // Each row is name, keys, mouse buttons, pad buttons. One input may appear in several rows, as
    // Escape does in Cancel and Pause: reading a channel does not consume it, so both buttons go
    // down together.
    return {
        {"Fire1", {Key::LeftControl, Key::RightControl}, {0}, {P::A}},
        {"Fire2", {Key::LeftAlt, Key::Q}, {1}, {P::B}},
        {"Fire3", {Key::Tab, Key::I}, {2}, {P::X}},
        {"Submit", {Key::Return, Key::KeypadEnter, Key::Space}, {}, {P::A, P::Start}},
        {"Cancel", {Key::Escape}, {}, {P::B}},
        {"Pause", {Key::Escape}, {}, {P::Start}},
    };
}

std::vector<AxisBinding> VirtualInput::DefaultAxisBindings() {
    using P = GamePadButton;
    using A = GamePadAxis;
    // Each row is name, key pairs, pad button pairs, pad axes, mouse axis, mouse scale;
    // sensitivity stays at its default of 1. Pairs are (negative, positive) and compete rather
    // than add up: A held with RightArrow gives -1 from the first pair and 1 from the second, and
    // the tie leaves -1.
    return {
        {"Horizontal",
         {{Key::A, Key::D}, {Key::LeftArrow, Key::RightArrow}},
         {{P::DPadLeft, P::DPadRight}},
         {A::LeftX},
         -1,
         0.1f},
        {"Vertical",
         {{Key::S, Key::W}, {Key::DownArrow, Key::UpArrow}},
         {{P::DPadDown, P::DPadUp}},
         {A::LeftY},
         -1,
         0.1f},
        {"Mouse X", {}, {}, {A::RightX}, 0, 0.1f},
        {"Mouse Y", {}, {}, {A::RightY}, 1, 0.1f},
    };
}

VirtualInput::VirtualInput(World& world)
    : WorldSystem(world),
      buttonBindings_(DefaultButtonBindings()),
      axisBindings_(DefaultAxisBindings()) {
    // Reserved up front so that ordinary frames do not allocate; clearing and swapping these
    // vectors keeps their capacity.
    queue_.reserve(256);
    applying_.reserve(256);
    later_.reserve(64);
    touches_.reserve(16);
    buttons_.reserve(32);
    axes_.reserve(32);
    // Entering the default names first gives them fixed indices, Fire1 being 0 and Pause 5, and
    // makes them known before the first frame.
    for (const auto& b : buttonBindings_) ButtonIndex(b.name);
    for (const auto& a : axisBindings_) AxisIndex(a.name);
}

VirtualInput::~VirtualInput() = default;

// Exact, case-sensitive linear search. Hands out an index rather than a pointer because a later
// push_back may move the elements.
int VirtualInput::ButtonIndex(std::string_view name) {
    for (size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i].name == name) return static_cast<int>(i);
    NamedButton b;
    b.name = name;
    buttons_.push_back(std::move(b));
    return static_cast<int>(buttons_.size() - 1);
}

int VirtualInput::AxisIndex(std::string_view name) {
    for (size_t i = 0; i < axes_.size(); ++i)
        if (axes_[i].name == name) return static_cast<int>(i);
    NamedAxis a;
    a.name = name;
    axes_.push_back(std::move(a));
    return static_cast<int>(axes_.size() - 1);
}

// Unlike ButtonIndex this adds nothing, so asking for an unknown name leaves the list alone. The
// pointer is good only until a new name is added.
const VirtualInput::NamedButton* VirtualInput::FindButton(std::string_view name) const {
    for (const auto& b : buttons_)
        if (b.name == name) return &b;
    return nullptr;
}

const VirtualInput::NamedAxis* VirtualInput::FindAxis(std::string_view name) const {
    for (const auto& a : axes_)
        if (a.name == name) return &a;
    return nullptr;
}

// The first binding with the name is used; further ones with the same name are not read by
// GetAxis.
const AxisBinding* VirtualInput::FindAxisBinding(std::string_view name) const {
    for (const auto& a : axisBindings_)
        if (a.name == name) return &a;
    return nullptr;
}

// ------------------------------------------------------------------ the frame

void VirtualInput::BeginFrame() {
    // Only the down and up flags are cleared; held carries over until a release is applied.
    for (auto& c : keys_) c.NewFrame();
    for (auto& c : mouseButtons_) c.NewFrame();
    for (auto& c : padButtons_) c.NewFrame();
    for (auto& b : buttons_) {
        b.direct.NewFrame();
        b.script.NewFrame();
    }
    mouseDelta_ = {0, 0};
    mouseWheel_ = {0, 0};
    // A finished touch was kept through the previous frame so that its last phase could be seen;
    // it goes now, before new events can reuse its finger id.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    // Fingers still down count as resting until an event of this frame says otherwise.
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }

    if (tape_) {
        const uint64_t frame = world().time().frameCount;
        replayed_.clear();
        // A replay stands in for every live source; what the tape held back
        // one frame (taps) still follows from the replayed changes.
        if (tape_->Replay(frame, replayed_)) queue_.swap(replayed_);
        // Only queue_ is recorded, not later_: Apply creates the held-back events again during a
        // replay, so taping them too would feed them twice. This also runs while replaying, with
        // the replayed changes.
        if (!queue_.empty()) tape_->Record(frame, queue_);
    }
    // What was held back one frame comes first: it is older.
    applying_.clear();
    // Order matters here. If a tap's KeyUp is waiting and the same key is pressed again, release
    // then press leaves it held; the other way round the press would change nothing and the key
    // would end up released.
    applying_.insert(applying_.end(), later_.begin(), later_.end());
    applying_.insert(applying_.end(), queue_.begin(), queue_.end());
    // Emptied before the events run, because Apply pushes follow-ups for the next frame into
    // later_. The loop reads applying_, which Apply does not touch.
    later_.clear();
    queue_.clear();
    for (const InputEvent& e : applying_) Apply(e);
    applying_.clear();
    // Has to come before the buttons are derived, since BindingHeld skips mouse button 0 according
    // to pointerTaken_.
    SettlePointerPress();

    // Bindings may have been edited: find each one's button again.
    for (auto& b : buttons_) b.binding = -1;
    // ButtonIndex may add a button for a name newly put in the bindings, which can move buttons_,
    // so this is finished before the loop over them. When two button bindings share a name, the
    // later one is kept.
    for (size_t i = 0; i < buttonBindings_.size(); ++i)
        buttons_[ButtonIndex(buttonBindings_[i].name)].binding = static_cast<int>(i);
    for (auto& b : buttons_) {
        bool tapped = b.direct.down || b.script.down;
        bool held = b.direct.held || b.script.held;
        if (b.binding >= 0) held |= BindingHeld(buttonBindings_[b.binding], tapped);
        // A press and release inside one frame still shows as down and up.
        b.down = !b.held && (held || tapped);
        // All sources count as one. With a key and a pad button both down, letting go of one gives
        // no up, as held is still true. For a press and release inside one frame, held is false
        // and tapped true, so down and up are both set and b.held stays false.
        b.up = (b.held && !held) || (!b.held && !held && tapped);
        b.held = held;
    }
    // Dropped only after the buttons are derived: a click pressed and released in this frame is no
    // longer held but still has its down flag, and BindingHeld must go on ignoring it if the
    // interface took it.
    if (!mouseButtons_[0].held) pointerTaken_ = false;
}

void VirtualInput::PressPointer() {
    // Where it went down decides whose it is; a button already held keeps
    // its owner.
    if (!mouseButtons_[0].held) {
        // The point is noted at the press itself, so pointer moves later in the same frame do not
        // change where it is tested.
        pointerPressAt_ = mousePosition_;
        pointerPressed_ = true;
    }
    mouseButtons_[0].Press();
}

void VirtualInput::SettlePointerPress() {
    // Without a new press the earlier verdict stands, so a drag begun on the interface stays with
    // it after leaving it. With no test set, a press is not taken.
    if (!pointerPressed_) return;
    pointerPressed_ = false;
    // Asked after the whole frame's events, so the interface is tested once
    // per press however many events came with it.
    pointerTaken_ = pointerTakenTest_ && pointerTakenTest_(pointerPressAt_);
}

// Returns whether a bound source is held, and sets tapped if one went down this frame. It never
// resets tapped, so the caller's value from the on-screen and scripted channels survives.
bool VirtualInput::BindingHeld(const ButtonBinding& b, bool& tapped) const {
    bool held = false;
    for (Key k : b.keys) {
        // Bindings can be edited freely from outside, so entries out of range are skipped rather
        // than used as an index.
        if (!ValidKey(k)) continue;
        held |= keys_[Index(k)].held;
        tapped |= keys_[Index(k)].down;
    }
    for (int m : b.mouseButtons) {
        // Only button 0 can belong to the interface; the others drive their virtual buttons
        // wherever the pointer is.
        if (!ValidMouseButton(m) || (m == 0 && pointerTaken_)) continue;
        held |= mouseButtons_[m].held;
        tapped |= mouseButtons_[m].down;
    }
    for (GamePadButton p : b.padButtons) {
        if (!ValidPadButton(p)) continue;
        held |= padButtons_[Index(p)].held;
        tapped |= padButtons_[Index(p)].down;
    }
    return held;
}

// Codes are used directly as indices, so an event must carry a valid one before it gets here. The
// public calls check or look up theirs when queueing; replayed events must meet the same rule.
void VirtualInput::Apply(const InputEvent& e) {
    switch (e.kind) {
        case EventKind::KeyDown:
            keys_[e.code].Press();
            // A tap: the release goes to later_ and is applied at the start of the next frame, so
            // the key reads held for one whole frame.
            if (e.value == kFlag) later_.push_back({EventKind::KeyUp, e.code});
            break;
        case EventKind::KeyUp:
            keys_[e.code].Release();
            break;
        case EventKind::MouseMove:
            // Moves add up over the frame, and the difference must be taken before mousePosition_
            // changes. From x = 100, flagged moves to 110 and then 115 give 10 + 5 = 15.
            mouseDelta_ += e.value == kFlag ? e.a - mousePosition_ : e.b;
            mousePosition_ = e.a;
            break;
        case EventKind::MouseButtonDown:
            if (e.code == 0)
                PressPointer();
            else
                mouseButtons_[e.code].Press();
            break;
        case EventKind::MouseButtonUp:
            mouseButtons_[e.code].Release();
            break;
        case EventKind::MouseWheel:
            mouseWheel_ += e.a;
            break;
        case EventKind::PadButtonDown:
            padButtons_[e.code].Press();
            break;
        case EventKind::PadButtonUp:
            padButtons_[e.code].Release();
            break;
        case EventKind::PadAxis:
            // A level, not a motion: it is kept from frame to frame until another event or
            // ReleaseAll changes it.
            padAxes_[e.code] = e.value;
            break;
        case EventKind::TouchBegin:
        case EventKind::TouchMove:
        case EventKind::TouchEnd:
        case EventKind::TouchCancel:
            ApplyTouch(e);
            break;
        case EventKind::ButtonPress:
            buttons_[e.code].direct.Press();
            break;
        case EventKind::ButtonRelease:
            buttons_[e.code].direct.Release();
            break;
        case EventKind::ScriptHold:
            buttons_[e.code].script.Press();
            if (e.value == kFlag) later_.push_back({EventKind::ScriptRelease, e.code});
            break;
        case EventKind::ScriptRelease:
            buttons_[e.code].script.Release();
            break;
        case EventKind::ScriptAxis:
            axes_[e.code].script = e.value;
            break;
        case EventKind::ReleaseAll:
            for (auto& c : keys_) c.Release();
            for (auto& c : mouseButtons_) c.Release();
            for (auto& c : padButtons_) c.Release();
            // Only the on-screen channel is let go. Scripted holds and axes stay, as do the values
            // of registered axes, since those do not come from a device.
            for (auto& b : buttons_) b.direct.Release();
            padAxes_.fill(0);
            // Touches that already ended keep that phase; the rest show Canceled for this frame
            // and are erased at the next BeginFrame.
            for (auto& t : touches_)
                if (t.phase != TouchPhase::Ended) t.phase = TouchPhase::Canceled;
            primaryFinger_ = -1;
            break;
    }
}

// The pointer is valid only until touches_ grows or is erased from.
Touch* VirtualInput::FindTouch(int fingerId) {
    for (auto& t : touches_)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

void VirtualInput::ApplyTouch(const InputEvent& e) {
    Touch* t = FindTouch(e.code);
    // A finished touch stays in the list until the next frame, so finding the finger does not mean
    // it is still down.
    const bool over = t && (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled);
    switch (e.kind) {
        case EventKind::TouchBegin:
            if (over) {
                // The finger lifted earlier this frame: its new touch begins next frame.
                later_.push_back(e);
                return;
            }
            if (t) {
                // A begin for a finger already down (its lift was lost): it moved.
                t->deltaPosition += e.a - t->position;
                t->position = e.a;
                // Began is kept even if the finger moves at once, or code watching for the start
                // of a touch would miss it.
                if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
                return;
            }
            touches_.push_back(Touch{e.code, e.a, {0, 0}, TouchPhase::Began});
            if (e.value == kFlag) later_.push_back({EventKind::TouchEnd, e.code, e.a});
            // The size is tested after the push, so 1 means no other touch is listed; a second
            // finger does not take over the pointer. Finger ids are expected to be 0 or more, as a
            // negative primaryFinger_ means none.
            if (simulateMouseWithTouches && primaryFinger_ < 0 && touches_.size() == 1) {
                primaryFinger_ = e.code;
                // Set before PressPointer, which notes the current position as the place of the
                // press.
                mousePosition_ = e.a;
                PressPointer();
            }
            return;
        case EventKind::TouchMove:
            if (!t || over) return;
            t->deltaPosition += e.a - t->position;
            t->position = e.a;
            if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
            // The pointer follows without adding to mouseDelta_, so dragging the first finger does
            // not turn a mouse-driven axis.
            if (e.code == primaryFinger_) mousePosition_ = e.a;
            return;
        case EventKind::TouchEnd:
        case EventKind::TouchCancel: {
            if (!t || over) return;
            // For a begin and end both in frame 10: the touch is Began in 10 and the end waits in
            // later_. In frame 11 BeginFrame first makes it Stationary, then the end applies and
            // it reads Ended; in frame 12 it is erased. Mouse button 0, if this finger drives it,
            // is likewise held in 10 and up in 11.
            if (t->phase == TouchPhase::Began) {
                // Down and up inside one frame: show the touch beginning now and
                // ending next frame, so no tap goes unseen.
                later_.push_back(e);
                return;
            }
            const bool ended = e.kind == EventKind::TouchEnd;
            // A cancel carries no position, so the touch and the pointer stay where they last
            // were.
            if (ended) {
                t->deltaPosition += e.a - t->position;
                t->position = e.a;
            }
            t->phase = ended ? TouchPhase::Ended : TouchPhase::Canceled;
            if (e.code == primaryFinger_) {
                if (ended) mousePosition_ = e.a;
                mouseButtons_[0].Release();
                primaryFinger_ = -1;
            }
            return;
        }
        default:
            return;
    }
}

// ------------------------------------------------------------------ axes and buttons

bool VirtualInput::RegisterAxis(std::string_view name) {
    if (name.empty()) return false;
    NamedAxis& a = axes_[AxisIndex(name)];
    // Only the first registration resets the value; a second one joins the axis without disturbing
    // it.
    if (a.registrations++ == 0) a.registered = 0;
    return true;
}

bool VirtualInput::SetAxis(std::string_view name, float value) {
    for (auto& a : axes_)
        if (a.name == name && a.registrations > 0) {
            // NaN must not be stored: as the first argument of Stronger it would survive every
            // comparison and hide the other sources.
            a.registered = std::isfinite(value) ? value : 0;
            return true;
        }
    return false;
}

void VirtualInput::RemoveAxis(std::string_view name) {
    // The entry itself stays in axes_, so indices and any scripted value live on. Removing an axis
    // that has no registration does nothing.
    for (auto& a : axes_)
        if (a.name == name && a.registrations > 0) {
            if (--a.registrations == 0) a.registered = 0;
            return;
        }
}

bool VirtualInput::IsAxisRegistered(std::string_view name) const {
    const NamedAxis* a = FindAxis(name);
    return a && a->registrations > 0;
}

float VirtualInput::BindingValue(const AxisBinding& b) const {
    float v = 0;
    for (const auto& [neg, pos] : b.keys) {
        if (!ValidKey(neg) || !ValidKey(pos)) continue;
        // Both keys of a pair held cancel out: 1 - 1 = 0, which leaves v to the other sources.
        v = Stronger(v, static_cast<float>(keys_[Index(pos)].held) -
                            static_cast<float>(keys_[Index(neg)].held));
    }
    for (const auto& [neg, pos] : b.padButtons) {
        if (!ValidPadButton(neg) || !ValidPadButton(pos)) continue;
        v = Stronger(v, static_cast<float>(padButtons_[Index(pos)].held) -
                            static_cast<float>(padButtons_[Index(neg)].held));
    }
    // Sensitivity applies after the dead zone and the product is not clamped, so values beyond 1
    // are possible: raw 0.575 becomes 0.5, and with sensitivity 3 reads 1.5.
    for (GamePadAxis a : b.padAxes)
        if (ValidPadAxis(a)) v = Stronger(v, DeadZoned(padAxes_[Index(a)]) * b.sensitivity);
    const float mouse = b.mouseScale * b.sensitivity;
    // Motion is read as a rate, so that what multiplies it by the frame time
    // (the camera rig, the tutorial's look step) turns as far for a sweep of
    // the mouse at 300 frames a second as at 50.
    const float motion = mouse * MotionPerReferenceFrame();
    // With scale 0.1 and sensitivity 1, 30 pixels in a 0.02 s frame read 30 * 0.1 * 1 = 3. The
    // same sweep at 0.01 s a frame is 15 pixels, and 15 * 0.1 * 2 is again 3.
    if (b.mouseAxis == 0) v = Stronger(v, mouseDelta_.x * motion);
    if (b.mouseAxis == 1) v = Stronger(v, mouseDelta_.y * motion);
    // Wheel steps are counted as they come, without the frame-time factor.
    if (b.mouseAxis == 2) v = Stronger(v, mouseWheel_.y * mouse);
    return v;
}

float VirtualInput::MotionPerReferenceFrame() const {
    // Wall-clock frame time: a paused game still has a mouse.
    const float dt = world().time().unscaledDelta;
    // A frame of zero length has no rate; the factor 1 then passes the motion through and avoids
    // the division.
    return dt > 0 ? kMouseReferenceFrame / dt : 1.0f;
}

// Sources are offered in the order registered, scripted, bound. A joystick at 0.4, a script at
// -0.7 and a held key at 1 give -0.7 and then 1. A binding works even when its name has no entry
// in axes_.
float VirtualInput::GetAxis(std::string_view name) const {
    float v = 0;
    if (const NamedAxis* a = FindAxis(name)) {
        if (a->registrations > 0) v = a->registered;
        v = Stronger(v, a->script);
    }
    if (const AxisBinding* b = FindAxisBinding(name)) v = Stronger(v, BindingValue(*b));
    return v;
}

void VirtualInput::PressButton(std::string_view name) {
    // The name gets its index now, though the press waits in the queue, so GetButton does not
    // change before the next BeginFrame.
    if (!name.empty()) Queue({EventKind::ButtonPress, ButtonIndex(name)});
}

void VirtualInput::ReleaseButton(std::string_view name) {
    if (!name.empty()) Queue({EventKind::ButtonRelease, ButtonIndex(name)});
}

const std::string& VirtualInput::ButtonName(int index) const {
    static const std::string kNone;
    // The reference points into buttons_, so copy the name before anything may add a new button.
    return index >= 0 && index < static_cast<int>(buttons_.size()) ? buttons_[index].name : kNone;
}

const std::string& VirtualInput::AxisName(int index) const {
    static const std::string kNone;
    return index >= 0 && index < static_cast<int>(axes_.size()) ? axes_[index].name : kNone;
}

bool VirtualInput::GetButton(std::string_view name) const {
    const NamedButton* b = FindButton(name);
    return b && b->held;
}

bool VirtualInput::GetButtonDown(std::string_view name) const {
    const NamedButton* b = FindButton(name);
    return b && b->down;
}

bool VirtualInput::GetButtonUp(std::string_view name) const {
    const NamedButton* b = FindButton(name);
    return b && b->up;
}

// ------------------------------------------------------------------ device state

bool VirtualInput::GetKey(Key key) const {
    return ValidKey(key) && keys_[Index(key)].held;
}
bool VirtualInput::GetKeyDown(Key key) const {
    return ValidKey(key) && keys_[Index(key)].down;
}
bool VirtualInput::GetKeyUp(Key key) const {
    return ValidKey(key) && keys_[Index(key)].up;
}

// Looks at keys and mouse buttons only. Pad buttons do not count; a first finger does while it
// holds mouse button 0.
bool VirtualInput::anyKey() const {
    for (const auto& k : keys_)
        if (k.held) return true;
    for (const auto& m : mouseButtons_)
        if (m.held) return true;
    return false;
}

bool VirtualInput::GetMouseButton(int button) const {
    return ValidMouseButton(button) && mouseButtons_[button].held;
}
bool VirtualInput::GetMouseButtonDown(int button) const {
    return ValidMouseButton(button) && mouseButtons_[button].down;
}
bool VirtualInput::GetMouseButtonUp(int button) const {
    return ValidMouseButton(button) && mouseButtons_[button].up;
}

bool VirtualInput::GetGamePadButton(GamePadButton b) const {
    return ValidPadButton(b) && padButtons_[Index(b)].held;
}

float VirtualInput::GetGamePadAxis(GamePadAxis a) const {
    return ValidPadAxis(a) ? padAxes_[Index(a)] : 0;
}

// ------------------------------------------------------------------ device events

void VirtualInput::KeyDown(Key key) {
    // Checked before queueing because Apply uses the code as an index without a test of its own.
    if (ValidKey(key)) Queue({EventKind::KeyDown, static_cast<int>(key)});
}
void VirtualInput::KeyUp(Key key) {
    if (ValidKey(key)) Queue({EventKind::KeyUp, static_cast<int>(key)});
}
void VirtualInput::MouseMove(Vec2 position, Vec2 delta) {
    Queue({EventKind::MouseMove, 0, position, delta, 0});
}
void VirtualInput::MouseMove(Vec2 position) {
    // The motion is measured from where the pointer is when this applies.
    Queue({EventKind::MouseMove, 0, position, {0, 0}, kFlag});
}
void VirtualInput::MouseButtonDown(int button) {
    if (ValidMouseButton(button)) Queue({EventKind::MouseButtonDown, button});
}
void VirtualInput::MouseButtonUp(int button) {
    if (ValidMouseButton(button)) Queue({EventKind::MouseButtonUp, button});
}
void VirtualInput::MouseWheel(Vec2 steps) {
    Queue({EventKind::MouseWheel, 0, steps});
}
void VirtualInput::GamePadButtonDown(GamePadButton b) {
    if (ValidPadButton(b)) Queue({EventKind::PadButtonDown, static_cast<int>(b)});
}
void VirtualInput::GamePadButtonUp(GamePadButton b) {
    if (ValidPadButton(b)) Queue({EventKind::PadButtonUp, static_cast<int>(b)});
}
void VirtualInput::GamePadAxisMoved(GamePadAxis a, float value) {
    // The test comes before the clamp because std::clamp lets NaN through. A rejected value leaves
    // the axis at its last reading.
    if (!ValidPadAxis(a) || !std::isfinite(value)) return;
    Queue(
        {EventKind::PadAxis, static_cast<int>(a), {0, 0}, {0, 0}, std::clamp(value, -1.0f, 1.0f)});
}
void VirtualInput::TouchBegin(int fingerId, Vec2 position) {
    Queue({EventKind::TouchBegin, fingerId, position});
}
void VirtualInput::TouchMove(int fingerId, Vec2 position) {
    Queue({EventKind::TouchMove, fingerId, position});
}
void VirtualInput::TouchEnd(int fingerId, Vec2 position) {
    Queue({EventKind::TouchEnd, fingerId, position});
}
void VirtualInput::TouchCancel(int fingerId) {
    Queue({EventKind::TouchCancel, fingerId});
}
void VirtualInput::ReleaseAll() {
    // Queued like the rest, so it takes its place in the order: presses queued after it still
    // count.
    Queue({EventKind::ReleaseAll});
}

// ------------------------------------------------------------------ the script

void VirtualInput::Script::Tap(std::string_view button) {
    if (!button.empty())
        input_.Queue({EventKind::ScriptHold, input_.ButtonIndex(button), {0, 0}, {0, 0}, kFlag});
}
void VirtualInput::Script::Hold(std::string_view button) {
    // Goes to the button's script channel, apart from on-screen presses, so ending one does not
    // let go of the other.
    if (!button.empty()) input_.Queue({EventKind::ScriptHold, input_.ButtonIndex(button)});
}
void VirtualInput::Script::Release(std::string_view button) {
    if (!button.empty()) input_.Queue({EventKind::ScriptRelease, input_.ButtonIndex(button)});
}
void VirtualInput::Script::SetAxis(std::string_view axis, float value) {
    if (axis.empty()) return;
    input_.Queue({EventKind::ScriptAxis,
                  input_.AxisIndex(axis),
                  {0, 0},
                  {0, 0},
                  std::isfinite(value) ? value : 0});
}
void VirtualInput::Script::TapKey(Key key) {
    if (ValidKey(key))
        input_.Queue({EventKind::KeyDown, static_cast<int>(key), {0, 0}, {0, 0}, kFlag});
}
void VirtualInput::Script::HoldKey(Key key) {
    // Scripted keys share the channel of the real keyboard: a KeyUp from a device, or ReleaseAll,
    // lets them go as well.
    input_.KeyDown(key);
}
void VirtualInput::Script::ReleaseKey(Key key) {
    input_.KeyUp(key);
}
void VirtualInput::Script::TapTouch(int fingerId, Vec2 position) {
    // Runs through ApplyTouch like a real finger, so it can also drive the pointer and be taken by
    // the interface.
    input_.Queue({EventKind::TouchBegin, fingerId, position, {0, 0}, kFlag});
}
void VirtualInput::Script::Clear() {
    // Covers every known button, held or not, as releasing an idle channel changes nothing. Keys
    // from HoldKey are not included and need ReleaseKey.
    for (size_t i = 0; i < input_.buttons_.size(); ++i)
        input_.Queue({EventKind::ScriptRelease, static_cast<int>(i)});
    for (size_t i = 0; i < input_.axes_.size(); ++i)
        input_.Queue({EventKind::ScriptAxis, static_cast<int>(i)});
}

REGISTER_WORLD_SYSTEM(VirtualInput, VirtualInput::kSystemOrder);

}  // namespace engine
