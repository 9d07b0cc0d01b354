#pragma once
// Screen: the size of the game's screen in pixels, full screen or windowed
// and the window's size, and the device's screen sleep time-out (the
// renderer applies them to the window).

namespace engine {

struct SleepTimeout {
    static constexpr int NeverSleep = -1;     ///< the screen never dims by itself
    static constexpr int SystemSetting = -2;  ///< the device's own setting
};

struct Screen {
    /// Pixels, of the current world's screen.
    static int width();
    static int height();
    /// Whether the game fills the display (desktop full screen, at the
    /// display's own resolution). Setting it is a request the renderer
    /// carries out on a visible window at the next frame; F11 toggles it.
    /// Kept for the whole run.
    static bool fullScreen();
    static void SetFullScreen(bool value);
    /// Asks for a window of `width` x `height` pixels, used while not full
    /// screen. Sizes below one pixel are ignored.
    static void SetResolution(int width, int height);
    /// The windowed size last asked for; 0 x 0 while none was.
    static int requestedWidth();
    static int requestedHeight();
    /// Seconds, or one of SleepTimeout's values. Kept for the whole run.
    static int sleepTimeout();
    static void SetSleepTimeout(int value);
};

}  // namespace engine
