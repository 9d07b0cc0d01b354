/*
 * Forwards each call to the VirtualInput that Get() returns and hands the result back unchanged.
 * No state is held here, so two calls in a row share only what that system remembers. Because the
 * lookup is repeated per call, a change of the current world takes effect with the very next call.
 */
#pragma once
// Input: static short forms on the current world's VirtualInput, for game
// code (`if (Input::GetButtonDown("Fire1")) ...`).

#include <string_view>
#include <vector>

#include "engine/input/VirtualInput.h"

namespace engine {

struct Input {
    // The reference belongs to one world's system; call this again rather than storing it across a
    // change of world.
    static VirtualInput& Get();

    // Names travel as views, so the caller's text has to stay alive until the call returns.
    static float GetAxis(std::string_view name) { return Get().GetAxis(name); }
    static bool GetButton(std::string_view name) { return Get().GetButton(name); }
    static bool GetButtonDown(std::string_view name) { return Get().GetButtonDown(name); }
    static bool GetButtonUp(std::string_view name) { return Get().GetButtonUp(name); }
    static bool RegisterAxis(std::string_view name) { return Get().RegisterAxis(name); }
    static bool SetAxis(std::string_view name, float value) { return Get().SetAxis(name, value); }
    static void RemoveAxis(std::string_view name) { Get().RemoveAxis(name); }
    static bool IsAxisRegistered(std::string_view name) { return Get().IsAxisRegistered(name); }
    static void PressButton(std::string_view name) { Get().PressButton(name); }
    static void ReleaseButton(std::string_view name) { Get().ReleaseButton(name); }

    static bool GetKey(Key key) { return Get().GetKey(key); }
    static bool GetKeyDown(Key key) { return Get().GetKeyDown(key); }
    static bool GetKeyUp(Key key) { return Get().GetKeyUp(key); }
    static bool anyKey() { return Get().anyKey(); }

    static Vec2 mousePosition() { return Get().mousePosition(); }
    static Vec2 mouseScrollDelta() { return Get().mouseScrollDelta(); }
    static bool GetMouseButton(int button) { return Get().GetMouseButton(button); }
    static bool GetMouseButtonDown(int button) { return Get().GetMouseButtonDown(button); }
    static bool GetMouseButtonUp(int button) { return Get().GetMouseButtonUp(button); }

    static int touchCount() { return Get().touchCount(); }
    // Hands on VirtualInput's own reference without copying the touch.
    static const Touch& GetTouch(int index) { return Get().GetTouch(index); }
    static const std::vector<Touch>& touches() { return Get().touches(); }
};

}  // namespace engine
