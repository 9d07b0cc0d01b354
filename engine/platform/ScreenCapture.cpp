/*
 * Queues screenshot requests and writes them as PNG files when the world renders.
 * CaptureScreenshot checks the name and enqueues a path in the data folder; Render calls Fulfil,
 * which hands each request to the installed writer or, with none, to WriteHeadless. That fallback
 * draws no scene: it fills an image with the main camera's background colour. A failed request is
 * reported on stderr and dropped.
 */
#include "engine/platform/ScreenCapture.h"

#include <algorithm>
#include <cstdio>

#include <stb_image_write.h>

#include "engine/core/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/AtomicFile.h"

namespace engine {

namespace {

constexpr int kMaxSupersize = 16;
constexpr int kMaxSide = 8192;

// Adding a half rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1 gives 255.5, cut to 255.
unsigned char Channel(float v) {
    return static_cast<unsigned char>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

void AppendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<size_t>(size));
}

}  // namespace

ScreenCapture::ScreenCapture(World& world) : WorldSystem(world) {}

ScreenCapture& ScreenCapture::Get() { return World::Current().System<ScreenCapture>(); }

void ScreenCapture::CaptureScreenshot(const std::string& fileName, int supersize) {
    if (!IsScreenshotName(fileName)) {
        LogWarning("screenshot not taken: \"" + Shorten(fileName) +
                   "\" is not a plain file name ending in .png");
        return;
    }
    ScreenCapture& capture = Get();
    capture.Enqueue(
        std::filesystem::path(Application::DataFolderFor(capture.world().options())) / fileName,
        supersize);
}

bool ScreenCapture::IsScreenshotName(std::string_view fileName) {
    constexpr std::string_view kExtension = ".png";
    // Something must precede the extension, and its case matters: ".png" and "a.PNG" both fail.
    if (fileName.size() <= kExtension.size() || fileName.front() == '.' ||
        fileName.substr(fileName.size() - kExtension.size()) != kExtension)
        return false;
    return std::none_of(fileName.begin(), fileName.end(), [](char c) {
        return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
    });
}

void ScreenCapture::Enqueue(const std::filesystem::path& path, int supersize) {
    // A supersize of 0 or less counts as 1, and 40 becomes 16.
    pending_.push_back({path, std::clamp(supersize, 1, kMaxSupersize)});
}

void ScreenCapture::SetWriter(Writer writer) { writer_ = std::move(writer); }

std::string ScreenCapture::EncodePng(const unsigned char* pixels, int width, int height,
                                     int channels) {
    std::string out;
    // The last argument is the row stride in bytes, so rows must be tightly packed. On failure
    // nothing is appended, and WriteSolidPng takes the empty string as the error.
    stbi_write_png_to_func(&AppendBytes, &out, width, height, channels, pixels, width * channels);
    return out;
}

bool ScreenCapture::WriteSolidPng(const std::filesystem::path& path, int width, int height,
                                  const Color& color, std::string& error) {
    // Checked before the pixels are allocated. A supersize within its limit can still fail here:
    // 1920 x 5 = 9600 is over 8192.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        error = "a capture of " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels is not possible";
        return false;
    }
    unsigned char rgb[3] = {Channel(color.r), Channel(color.g), Channel(color.b)};
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < pixels.size(); i += 3) std::copy(rgb, rgb + 3, pixels.begin() + i);
    std::string png = EncodePng(pixels.data(), width, height, 3);
    if (png.empty()) {
        error = "the image could not be encoded";
        return false;
    }
    return WriteFileAtomically(path, png, &error);
}

bool ScreenCapture::WriteHeadless(const Request& request, std::string& error) {
    // Black when the scene has no main camera.
    Color background{0, 0, 0, 1};
    if (Camera* cam = world().scene().MainCamera()) background = cam->backgroundColor;
    const WorldOptions& o = world().options();
    return WriteSolidPng(request.path, o.screenWidth * request.supersize,
                         o.screenHeight * request.supersize, background, error);
}

void ScreenCapture::Fulfil() {
    if (pending_.empty()) return;
    // Swapped out before the loop, so a writer that enqueues another capture adds it to pending_
    // for the next Render instead of growing the list being walked.
    writing_.swap(pending_);
    for (const Request& r : writing_) {
        std::string error;
        bool ok = writer_ ? writer_(r, error) : WriteHeadless(r, error);
        if (!ok)
            std::fprintf(stderr, "warning: screenshot %s not written: %s\n", r.path.c_str(),
                         error.c_str());
    }
    writing_.clear();
}

void ScreenCapture::Render() { Fulfil(); }

REGISTER_WORLD_SYSTEM(ScreenCapture, 1000);

}  // namespace engine
