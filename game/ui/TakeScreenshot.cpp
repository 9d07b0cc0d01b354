/*
 * Saves numbered screenshots on a key press. Take picks a number from both its own counter and a
 * scan of the data folder, moves the counter on and hands the file name to ScreenCapture.
 */
#include "game/ui/TakeScreenshot.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/data/Registry.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/ScreenCapture.h"

namespace game {

namespace {

constexpr std::string_view kPrefix = "Screenshot_";
constexpr std::string_view kExtension = ".png";

/// One past the highest number of the screenshot files already in the data
/// folder (0 when there are none).
int FirstFreeNumber() {
    // With the error code, a folder that cannot be opened gives an empty range instead of an
    // exception, and the result is 0.
    std::error_code ec;
    int next = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(engine::Application::persistentDataPath(), ec)) {
        // Kept in a named string because `s` only views its characters.
        const std::string name = entry.path().filename().string();
        std::string_view s = name;
        // The size test also drops "Screenshot_.png", which has no number.
        if (s.size() <= kPrefix.size() + kExtension.size() || !s.starts_with(kPrefix) ||
            !s.ends_with(kExtension))
            continue;
        s = s.substr(kPrefix.size(), s.size() - kPrefix.size() - kExtension.size());
        int n = -1;
        auto [end, err] = std::from_chars(s.data(), s.data() + s.size(), n);
        // The whole middle part must be a number: "12" counts, "12a" and "-3" do not. INT_MAX is
        // refused because n + 1 would overflow. Gaps are not filled: files 0 and 7 give 8.
        if (err == std::errc() && end == s.data() + s.size() && n >= 0 && n < INT_MAX)
            next = std::max(next, n + 1);
    }
    return next;
}

}  // namespace

void TakeScreenshot::OnFrame() {
    if (engine::Input::GetKeyDown(engine::Key::Backslash)) Take();
}

void TakeScreenshot::Take() {
    // Numbers go on after the pictures of earlier sessions instead of
    // writing over them.
    int n = std::max(screenshotIndex, FirstFreeNumber());
    screenshotIndex = n + 1;
    engine::ScreenCapture::CaptureScreenshot("Screenshot_" + std::to_string(n) + ".png", supersize);
    engine::Log("Screenshot saved: Screenshot_" + std::to_string(n));
}

void TakeScreenshot::Describe(engine::Fields<TakeScreenshot>& f) {
    f.Field("supersize", &TakeScreenshot::supersize);
    f.Method("Take", &TakeScreenshot::Take);
}

REGISTER_COMPONENT(TakeScreenshot);

}  // namespace game
