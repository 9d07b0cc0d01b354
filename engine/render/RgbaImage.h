#pragma once
// Images in memory and as PNG files (stb_image_write / stb_image).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

/// RGBA pixels, 4 bytes each, rows from the top (file order).
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    /// The pixel at column x, row y counted from the top; black outside.
    Color Pixel(int x, int y) const;
};

/// Writes `image` as a PNG into an existing folder. The file appears whole or
/// not at all (ReplaceFileAtomically). False with `error` when the folder is
/// missing or the file cannot be written.
bool WritePng(const std::string& path, const RgbaImage& image, std::string& error);
/// Reads a PNG (or another format stb_image knows) as RGBA.
bool ReadImage(const std::string& path, RgbaImage& out, std::string& error);
/// The same from a file's bytes; `name` is for the message.
bool DecodeImage(const std::string& bytes, const std::string& name, RgbaImage& out,
                 std::string& error);

}  // namespace engine
