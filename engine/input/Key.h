#pragma once
// Keyboard keys, named after what is printed on them (US layout). The window
// layer maps its scan codes onto these.

#include <string_view>

namespace engine {

// clang-format off
enum class Key : int {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Space, Return, Escape, Backspace, Tab, Backslash, Slash, Minus, Equals,
    LeftBracket, RightBracket, Semicolon, Quote, Comma, Period, BackQuote,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    Insert, Delete, Home, End, PageUp, PageDown, CapsLock,
    Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
    KeypadEnter, KeypadPlus, KeypadMinus, KeypadMultiply, KeypadDivide, KeypadPeriod,
    Count
};
// clang-format on

/// The key's enumerator name ("LeftShift"), or "" for None / out of range.
std::string_view KeyName(Key key);
/// The key with this enumerator name, or Key::None.
Key KeyFromName(std::string_view name);

}  // namespace engine
