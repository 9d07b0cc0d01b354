#pragma once
// InputEvent: one change of input (a key, a pointer, a pad, a finger, an
// on-screen or scripted button or axis) waiting in VirtualInput's queue for
// the next frame. Public so an input tape can record and replay the queue;
// everything else feeds input through VirtualInput's calls.

#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

enum class InputEventKind : uint8_t {
    KeyDown,
    KeyUp,
    MouseMove,
    MouseButtonDown,
    MouseButtonUp,
    MouseWheel,
    PadButtonDown,
    PadButtonUp,
    PadAxis,
    TouchBegin,
    TouchMove,
    TouchEnd,
    TouchCancel,
    ButtonPress,
    ButtonRelease,
    ScriptHold,
    ScriptRelease,
    ScriptAxis,
    ReleaseAll,
};

struct InputEvent {
    /// `value` marking a press that lifts one frame later (a tap), or a
    /// pointer move whose motion is measured when it applies.
    static constexpr float kFlag = 1;

    InputEvent(InputEventKind k, int c = 0, Vec2 pa = {0, 0}, Vec2 pb = {0, 0}, float v = 0)
        : kind(k), code(c), a(pa), b(pb), value(v) {}
    InputEventKind kind;
    int code = 0;  ///< key, button, axis, finger, or index of a named button / axis
    Vec2 a{0, 0};  ///< position, or wheel steps
    Vec2 b{0, 0};  ///< pointer motion
    float value = 0;
};

}  // namespace engine
