#pragma once
// VirtualInput: the world's input layer of named axes and buttons, keys,
// pointer and touches.
//
// Where input comes from:
//   - Devices, through the device-neutral event calls below (KeyDown,
//     MouseMove, GamePadAxis, TouchBegin, ...). The window layer's event pump
//     makes them; nothing here knows the window library.
//   - On-screen controls: RegisterAxis / SetAxis / RemoveAxis (a joystick)
//     and PressButton / ReleaseButton (a touch button).
//   - A script (tests, autoplay): script().Tap("Fire1"), script().SetAxis(...).
//
// When it takes effect: every event, button press or release and scripted
// step is queued and applied at the start of the next frame (BeginFrame).
// The "this frame" flags (GetButtonDown / GetButtonUp, GetKeyDown /
// GetKeyUp, GetMouseButtonDown / Up, a touch's Began / Ended phase) hold for
// exactly that one frame, in its physics steps and frame hooks alike. The
// value of a registered axis is the exception: SetAxis shows at once, so a
// joystick's drag reads in the same frame.
//
// How a virtual name reads (default bindings in the README):
//   GetButton(name)  held by any bound key, mouse or pad button, by an
//                    on-screen press or by the script;
//   GetAxis(name)    of the registered axis, the scripted value and the bound
//                    keys (-1 / 0 / 1), pad axes and mouse motion, the one
//                    farthest from 0.
//
// Presses the interface takes: a press of the left mouse button (or of the
// first finger, which stands in for it) that lands on the interface belongs
// to the interface until it is let go. It still shows in GetMouseButton and
// moves the pointer, but it holds no virtual button, so clicking a HUD button
// or dragging the on-screen joystick never also fires "Fire1". The UI says
// what it covers through SetPointerTakenTest.
//
// Coordinates: screen pixels with the origin at the bottom left and y up
// (the window layer flips its y). Pad stick y is positive up.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/WorldSystem.h"
#include "engine/input/InputEvent.h"
#include "engine/input/Key.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen this frame.
struct Touch {
    int fingerId = 0;
    Vec2 position{0, 0};       ///< screen pixels
    Vec2 deltaPosition{0, 0};  ///< moved since the last frame, pixels
    TouchPhase phase = TouchPhase::Began;
};

enum class GamePadButton : int {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
    Count
};

enum class GamePadAxis : int { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

/// Mouse buttons: 0 left (the primary pointer button), 1 right, 2 middle, 3, 4 extra.
inline constexpr int kMouseButtonCount = 5;
/// Mouse motion reads as its pixels over a frame of this many seconds: in a
/// frame twice as short the same pixels read twice as strong.
inline constexpr float kMouseReferenceFrame = 0.02f;

/// What drives one virtual button.
struct ButtonBinding {
    std::string name;
    std::vector<Key> keys;
    std::vector<int> mouseButtons;
    std::vector<GamePadButton> padButtons;
};

/// What drives one virtual axis. Every source gives a value; the one
/// farthest from 0 wins.
struct AxisBinding {
    std::string name;
    std::vector<std::pair<Key, Key>> keys;                            ///< (negative, positive)
    std::vector<std::pair<GamePadButton, GamePadButton>> padButtons;  ///< (negative, positive)
    std::vector<GamePadAxis> padAxes;
    int mouseAxis = -1;       ///< 0: motion x, 1: motion y, 2: wheel y; -1: none
    float mouseScale = 0.1f;  ///< axis units per pixel of motion in a 0.02 s frame (per wheel step)
    /// Multiplies what the pad axes and the mouse give (not the keys): the
    /// look sensitivity of the settings; below 0 it also inverts them.
    float sensitivity = 1;
};

class VirtualInput : public WorldSystem {
public:
    explicit VirtualInput(World& world);
    ~VirtualInput() override;

    /// Runs first in every frame, so every other system and component sees
    /// this frame's input. An event pump feeding this frame's events runs
    /// before it (a lower order) or outside the frame.
    static constexpr int kSystemOrder = 10;

    /// Stick values closer to 0 than this read 0; the rest is rescaled to 0..1.
    static constexpr float kPadDeadZone = 0.15f;

    void BeginFrame() override;

    // ---- virtual axes and buttons
    /// Makes `name` a registered axis reading 0. Registering a name twice
    /// needs two removals; the value is shared. Returns false for an empty
    /// name.
    bool RegisterAxis(std::string_view name);
    /// Sets a registered axis; the value reads at once. Returns false when
    /// the axis is not registered.
    bool SetAxis(std::string_view name, float value);
    /// Drops one registration; the axis is gone with the last one.
    void RemoveAxis(std::string_view name);
    bool IsAxisRegistered(std::string_view name) const;
    /// The axis value (see the header comment); 0 for an unknown name.
    float GetAxis(std::string_view name) const;

    /// Holds the virtual button from the next frame until ReleaseButton.
    /// Pressing a held button again changes nothing.
    void PressButton(std::string_view name);
    void ReleaseButton(std::string_view name);
    /// Held now.
    bool GetButton(std::string_view name) const;
    /// Went down / up this frame.
    bool GetButtonDown(std::string_view name) const;
    bool GetButtonUp(std::string_view name) const;

    // ---- keys, pointer, game pad, touches (this frame's state)
    bool GetKey(Key key) const;
    bool GetKeyDown(Key key) const;
    bool GetKeyUp(Key key) const;
    bool anyKey() const;

    /// Pointer position, screen pixels.
    Vec2 mousePosition() const { return mousePosition_; }
    /// Pointer motion this frame, pixels (touch-driven moves excluded).
    Vec2 mouseDelta() const { return mouseDelta_; }
    Vec2 mouseScrollDelta() const { return mouseWheel_; }
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;
    /// True while the first touch drives the pointer (see simulateMouseWithTouches).
    bool pointerFromTouch() const { return primaryFinger_ >= 0; }
    /// When set (the default), the first finger down also moves the pointer
    /// and holds mouse button 0, so pointer-driven UI works on a touch screen.
    bool simulateMouseWithTouches = true;

    /// Whether a press of mouse button 0 at a screen point lands on the
    /// interface; asked once per press, in the frame it goes down.
    using PointerTakenTest = std::function<bool(Vec2 screenPoint)>;
    void SetPointerTakenTest(PointerTakenTest test) { pointerTakenTest_ = std::move(test); }
    /// The press of mouse button 0 held now went to the interface, so it
    /// drives no virtual button.
    bool pointerTaken() const { return pointerTaken_; }

    bool GetGamePadButton(GamePadButton b) const;
    /// Raw stick or trigger value, -1..1 (triggers 0..1), no dead zone.
    float GetGamePadAxis(GamePadAxis a) const;

    int touchCount() const { return static_cast<int>(touches_.size()); }
    /// The touch at `index` (0..touchCount()-1), in the order fingers went down.
    const Touch& GetTouch(int index) const { return touches_.at(static_cast<size_t>(index)); }
    const std::vector<Touch>& touches() const { return touches_; }

    // ---- device-neutral events, applied at the next BeginFrame in order
    void KeyDown(Key key);
    void KeyUp(Key key);
    /// The pointer moved to `position`; `delta` is the motion in pixels
    /// (relative motion when the pointer is captured).
    void MouseMove(Vec2 position, Vec2 delta);
    void MouseMove(Vec2 position);
    void MouseButtonDown(int button);
    void MouseButtonUp(int button);
    /// Wheel steps, y positive away from the user.
    void MouseWheel(Vec2 steps);
    void GamePadButtonDown(GamePadButton b);
    void GamePadButtonUp(GamePadButton b);
    void GamePadAxisMoved(GamePadAxis a, float value);
    void TouchBegin(int fingerId, Vec2 position);
    void TouchMove(int fingerId, Vec2 position);
    void TouchEnd(int fingerId, Vec2 position);
    void TouchCancel(int fingerId);
    /// Lets go of every key and button and lifts every finger (the window
    /// lost focus; a device was unplugged).
    void ReleaseAll();

    // ---- bindings
    std::vector<ButtonBinding>& buttonBindings() { return buttonBindings_; }
    std::vector<AxisBinding>& axisBindings() { return axisBindings_; }
    static std::vector<ButtonBinding> DefaultButtonBindings();
    static std::vector<AxisBinding> DefaultAxisBindings();

    // ---- the scripted source
    /// Input a test or the autoplay gives, applied at the next frame like
    /// device input. Its buttons and axes add to the devices' and the
    /// on-screen controls' as any other source.
    class Script {
    public:
        /// Down in the next frame, up in the frame after.
        void Tap(std::string_view button);
        /// Down in the next frame, held until Release.
        void Hold(std::string_view button);
        void Release(std::string_view button);
        /// From the next frame on, until set again (0 ends it).
        void SetAxis(std::string_view axis, float value);
        void TapKey(Key key);
        void HoldKey(Key key);
        void ReleaseKey(Key key);
        /// A finger touching down at `position` in the next frame and lifting
        /// in the frame after.
        void TapTouch(int fingerId, Vec2 position);
        /// Lets go of every scripted button and sets every scripted axis to 0.
        void Clear();

    private:
        friend class VirtualInput;
        explicit Script(VirtualInput& input) : input_(input) {}
        VirtualInput& input_;
    };
    Script& script() { return script_; }

    // ---- recording and replay
    /// Sees the queued changes of every frame as they take effect and, while
    /// it replays, supplies them in place of the live ones (InputTape).
    /// Frames are numbered by the world's frame count (the first is 1).
    class Tape {
    public:
        virtual ~Tape() = default;
        /// The changes that take effect in `frame`, in order (none: not called).
        virtual void Record(uint64_t frame, const std::vector<InputEvent>& changes) {}
        /// True while replaying: `out` holds the frame's changes and every live
        /// change (devices, on-screen controls, scripts) is dropped.
        virtual bool Replay(uint64_t frame, std::vector<InputEvent>& out) { return false; }
    };
    /// The tape in use, or none. It must outlive its use.
    void SetTape(Tape* tape) { tape_ = tape; }
    /// Names behind the indices of the named kinds of InputEvent ("" when out
    /// of range), and the index of a name (made when new).
    const std::string& ButtonName(int index) const;
    const std::string& AxisName(int index) const;
    int ButtonIndexOf(std::string_view name) { return name.empty() ? -1 : ButtonIndex(name); }
    int AxisIndexOf(std::string_view name) { return name.empty() ? -1 : AxisIndex(name); }

private:
    using EventKind = InputEventKind;

    /// A digital source: held now, and whether it went down / up this frame.
    struct Channel {
        bool held = false;
        bool down = false;
        bool up = false;
        void Press() {
            if (!held) down = true;
            held = true;
        }
        void Release() {
            if (held) up = true;
            held = false;
        }
        void NewFrame() { down = up = false; }
    };
    struct NamedButton {
        std::string name;
        Channel direct;  // on-screen presses
        Channel script;
        bool held = false;
        bool down = false;
        bool up = false;
        int binding = -1;  // index in buttonBindings_, refreshed each frame
    };
    struct NamedAxis {
        std::string name;
        int registrations = 0;
        float registered = 0;
        float script = 0;
    };

    void Queue(const InputEvent& e) { queue_.push_back(e); }
    void Apply(const InputEvent& e);
    void ApplyTouch(const InputEvent& e);
    int ButtonIndex(std::string_view name);  // adds the name when new
    int AxisIndex(std::string_view name);    // adds the name when new
    const NamedButton* FindButton(std::string_view name) const;
    const NamedAxis* FindAxis(std::string_view name) const;
    const AxisBinding* FindAxisBinding(std::string_view name) const;
    float BindingValue(const AxisBinding& b) const;
    /// Frames of kMouseReferenceFrame that the current frame lasts, inverted:
    /// the factor that turns this frame's mouse motion into a rate.
    float MotionPerReferenceFrame() const;
    bool BindingHeld(const ButtonBinding& b, bool& tapped) const;
    Touch* FindTouch(int fingerId);
    void PressPointer();
    void SettlePointerPress();

    std::vector<ButtonBinding> buttonBindings_;
    std::vector<AxisBinding> axisBindings_;
    std::vector<NamedButton> buttons_;
    std::vector<NamedAxis> axes_;

    std::array<Channel, static_cast<size_t>(Key::Count)> keys_{};
    std::array<Channel, kMouseButtonCount> mouseButtons_{};
    std::array<Channel, static_cast<size_t>(GamePadButton::Count)> padButtons_{};
    std::array<float, static_cast<size_t>(GamePadAxis::Count)> padAxes_{};
    Vec2 mousePosition_{0, 0};
    Vec2 mouseDelta_{0, 0};
    Vec2 mouseWheel_{0, 0};
    std::vector<Touch> touches_;
    int primaryFinger_ = -1;
    PointerTakenTest pointerTakenTest_;
    Vec2 pointerPressAt_{0, 0};
    bool pointerPressed_ = false;  // mouse button 0 went down this frame, not yet tested
    bool pointerTaken_ = false;

    std::vector<InputEvent> queue_;  // applied at the next BeginFrame
    std::vector<InputEvent> applying_;
    std::vector<InputEvent> later_;  // the second half of taps: one frame on
    Script script_{*this};
    Tape* tape_ = nullptr;
    std::vector<InputEvent> replayed_;
};

}  // namespace engine
