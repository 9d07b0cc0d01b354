/*
 * Converts between key values and their names through one table indexed by the key's number.
 * KeyName reads the entry at that number and KeyFromName scans for the text, so both rely on the
 * table keeping the enum's order. The static_assert proves only that the lengths match, so a new
 * key needs its name inserted at the same position in both lists.
 */
#include "engine/input/Key.h"

namespace engine {

namespace {

// clang-format off
constexpr std::string_view kNames[] = {
    "",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R",
    "S", "T", "U", "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8",
    "Alpha9",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Space", "Return", "Escape", "Backspace", "Tab", "Backslash", "Slash", "Minus", "Equals",
    "LeftBracket", "RightBracket", "Semicolon", "Quote", "Comma", "Period", "BackQuote",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "Insert", "Delete", "Home", "End", "PageUp", "PageDown", "CapsLock",
    "Keypad0", "Keypad1", "Keypad2", "Keypad3", "Keypad4", "Keypad5", "Keypad6", "Keypad7",
    "Keypad8", "Keypad9",
    "KeypadEnter", "KeypadPlus", "KeypadMinus", "KeypadMultiply", "KeypadDivide", "KeypadPeriod",
};
// clang-format on
static_assert(std::size(kNames) == static_cast<size_t>(Key::Count), "a name for every key");

}  // namespace

std::string_view KeyName(Key key) {
    int i = static_cast<int>(key);
    if (i <= 0 || i >= static_cast<int>(Key::Count)) return "";
    return kNames[i];
}

Key KeyFromName(std::string_view name) {
    // Starts at 1 to skip the None entry; the match is exact and case-sensitive, so "leftshift"
    // gives Key::None.
    for (int i = 1; i < static_cast<int>(Key::Count); ++i)
        if (kNames[i] == name) return static_cast<Key>(i);
    return Key::None;
}

}  // namespace engine
