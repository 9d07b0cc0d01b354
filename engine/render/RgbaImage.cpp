/*
 * Moves RGBA pictures between memory and image files. WritePng checks the pixel buffer, encodes it
 * and hands the bytes to ReplaceFileAtomically. ReadImage and DecodeImage differ only in where
 * stb_image gets its bytes. Both finish in Take, which turns the decoder's buffer or its failure
 * into the caller's result.
 */
#include "engine/render/RgbaImage.h"

#include <stb_image.h>

#include "engine/platform/AtomicFile.h"
#include "engine/platform/ScreenCapture.h"

namespace engine {

// Coordinates outside the picture give transparent black, alpha 0 included. Inside, rgba must hold
// width * height * 4 bytes: at width 4, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
Color RgbaImage::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color{0, 0, 0, 0};
    const uint8_t* p = rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
    return Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

bool WritePng(const std::string& path, const RgbaImage& image, std::string& error) {
    // The encoder reads by width and height alone, so the buffer must match them exactly: a 2 x 2
    // picture needs 16 bytes.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        error = "cannot write " + path + ": the picture is empty";
        return false;
    }
    std::string png = ScreenCapture::EncodePng(image.rgba.data(), image.width, image.height, 4);
    if (png.empty()) {
        error = "cannot encode " + path + " as PNG";
        return false;
    }
    // The same way in as every other file the game writes: a fixed side name
    // would be shared by two writers and could be a link planted in advance.
    return ReplaceFileAtomically(path, png, &error);
}

namespace {

// Takes ownership of `pixels`, copying and then freeing them. On failure `out` keeps its old
// contents.
bool Take(stbi_uc* pixels, int w, int h, const std::string& name, RgbaImage& out,
          std::string& error) {
    if (!pixels) {
        const char* why = stbi_failure_reason();
        error = "cannot read the image " + name + ": " + (why ? why : "unknown format");
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return true;
}

}  // namespace

bool ReadImage(const std::string& path, RgbaImage& out, std::string& error) {
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb_image expand every picture to four channels, which Take's size sum
    // relies on.
    stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    return Take(pixels, w, h, path, out, error);
}

bool DecodeImage(const std::string& bytes, const std::string& name, RgbaImage& out,
                 std::string& error) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                            static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    return Take(pixels, w, h, name, out, error);
}

}  // namespace engine
