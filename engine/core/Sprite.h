#pragma once
// Sprite: a small 2D image for the user interface (icons, button faces).
// Plain pixels, so game code and tests handle sprites headless; the renderer
// uploads them when it draws an image that shows one. Sprites are read-only
// once made and shared by everything that shows them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct Sprite {
    std::string name;
    int width = 0;   ///< pixels
    int height = 0;  ///< pixels
    /// Straight (not premultiplied) RGBA, 8 bits a channel, top row first.
    std::vector<uint8_t> pixels;
};

/// A shared, read-only sprite; empty means "no sprite".
using SpriteRef = std::shared_ptr<const Sprite>;

}  // namespace engine
