#include "game/ui/TakeScreenshot.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/data/Registry.h"
#include "engine/input/Input.h"
#include "engine/platform/ScreenCapture.h"

namespace game {

void TakeScreenshot::OnFrame() {
    if (engine::Input::GetKeyDown(engine::Key::Backslash)) Take();
}

void TakeScreenshot::Take() {
    int n = screenshotIndex++;
    // A relative name lands in the persistent data folder.
    engine::ScreenCapture::CaptureScreenshot("Screenshot_" + std::to_string(n) + ".png", supersize);
    engine::Log("Screenshot saved: Screenshot_" + std::to_string(n));
}

void TakeScreenshot::Describe(engine::Fields<TakeScreenshot>& f) {
    f.Field("supersize", &TakeScreenshot::supersize);
    f.Method("Take", &TakeScreenshot::Take);
}

REGISTER_COMPONENT(TakeScreenshot);

}  // namespace game
