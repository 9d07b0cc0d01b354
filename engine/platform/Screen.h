#pragma once
// Screen: the size of the game's screen in pixels and the device's screen
// sleep time-out (the renderer applies it to the window).

namespace engine {

struct SleepTimeout {
    static constexpr int NeverSleep = -1;     ///< the screen never dims by itself
    static constexpr int SystemSetting = -2;  ///< the device's own setting
};

struct Screen {
    /// Pixels, of the current world's screen.
    static int width();
    static int height();
    /// Seconds, or one of SleepTimeout's values. Kept for the whole run.
    static int sleepTimeout();
    static void SetSleepTimeout(int value);
};

}  // namespace engine
