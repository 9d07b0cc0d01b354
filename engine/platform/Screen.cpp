#include "engine/platform/Screen.h"

#include "engine/core/World.h"

namespace engine {

namespace {
struct ScreenSettings {
    int sleepTimeout = SleepTimeout::SystemSetting;
};
}  // namespace

int Screen::width() { return World::Current().options().screenWidth; }
int Screen::height() { return World::Current().options().screenHeight; }
int Screen::sleepTimeout() { return World::Current().RunState<ScreenSettings>().sleepTimeout; }
void Screen::SetSleepTimeout(int value) {
    World::Current().RunState<ScreenSettings>().sleepTimeout = value;
}

}  // namespace engine
