/*
 * Answers screen queries for the current world: width and height come from its options, the other
 * settings from one ScreenSettings record kept as run state. The setters only store values, so a
 * resolution request does not by itself change what width() and height() return.
 */
#include "engine/platform/Screen.h"

#include "engine/core/World.h"

namespace engine {

namespace {
struct ScreenSettings {
    int sleepTimeout = SleepTimeout::SystemSetting;
    bool fullScreen = false;
    int width = 0;
    int height = 0;
};
ScreenSettings& Settings() { return World::Current().RunState<ScreenSettings>(); }
}  // namespace

int Screen::width() { return World::Current().options().screenWidth; }
int Screen::height() { return World::Current().options().screenHeight; }
int Screen::sleepTimeout() { return Settings().sleepTimeout; }
void Screen::SetSleepTimeout(int value) { Settings().sleepTimeout = value; }
bool Screen::fullScreen() { return Settings().fullScreen; }
void Screen::SetFullScreen(bool value) { Settings().fullScreen = value; }
void Screen::SetResolution(int width, int height) {
    // One bad side drops the whole request.
    if (width < 1 || height < 1) return;
    Settings().width = width;
    Settings().height = height;
}
int Screen::requestedWidth() { return Settings().width; }
int Screen::requestedHeight() { return Settings().height; }

}  // namespace engine
