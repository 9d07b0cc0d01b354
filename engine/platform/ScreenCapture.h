#pragma once
// ScreenCapture: screenshot requests, fulfilled at the end of the frame that
// made them. The renderer installs a writer that reads its frame back; with
// none (headless) a PNG of the screen's size times the supersize factor,
// filled with the main camera's background colour, is written instead, so a
// caller always gets its file.
//
// Requests are fulfilled in this system's Render call, which runs after the
// renderer's; a renderer that presents its frame inside its own Render can
// call Fulfil() itself just before presenting.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/WorldSystem.h"

namespace engine {

class ScreenCapture : public WorldSystem {
public:
    struct Request {
        std::filesystem::path path;  ///< where the PNG goes
        int supersize = 1;           ///< 1..16
    };
    /// Writes one request; false with a message when it fails.
    using Writer = std::function<bool(const Request& request, std::string& error)>;

    explicit ScreenCapture(World& world);
    static ScreenCapture& Get();

    /// Asks for a PNG of the screen at `supersize` times its resolution,
    /// named `fileName` in the persistent data folder. Only a plain file name
    /// ending in ".png" is taken: no folders, no way out of the data folder,
    /// and so never one of the game's own files (preferences, save slots).
    /// Anything else is refused with a warning and nothing is written.
    static void CaptureScreenshot(const std::string& fileName, int supersize = 1);
    /// Whether CaptureScreenshot takes `fileName`.
    static bool IsScreenshotName(std::string_view fileName);
    /// The same into a path the user chose (the app's --screenshot), taken
    /// as given: never for names that come from content or game code.
    void Enqueue(const std::filesystem::path& path, int supersize);

    void SetWriter(Writer writer);
    bool hasWriter() const { return static_cast<bool>(writer_); }
    const std::vector<Request>& pending() const { return pending_; }
    /// Writes every pending request now. Failures are reported on stderr.
    void Fulfil();

    /// A PNG of `width` x `height` pixels of one colour, written atomically.
    static bool WriteSolidPng(const std::filesystem::path& path, int width, int height,
                              const Color& color, std::string& error);
    /// Encodes RGB or RGBA rows (top row first) as PNG bytes; the renderer's
    /// writer can use it with WriteFileAtomically.
    static std::string EncodePng(const unsigned char* pixels, int width, int height, int channels);

    void Render() override;

private:
    bool WriteHeadless(const Request& request, std::string& error);

    std::vector<Request> pending_;
    std::vector<Request> writing_;
    Writer writer_;
};

}  // namespace engine
