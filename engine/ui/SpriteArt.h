#pragma once
// SpriteArt: draws sprites from small shape lists kept as data, so every icon
// is our own art and readable in the content folder.
//
//   {"size": [64, 64],
//    "shapes": [
//      {"shape": "rect",    "at": [x, y], "size": [w, h], "color": "#rrggbb"},
//      {"shape": "circle",  "center": [x, y], "radius": r, "color": ...},
//      {"shape": "ring",    "center": [x, y], "radius": r, "width": w, "color": ...},
//      {"shape": "line",    "from": [x, y], "to": [x, y], "width": w, "color": ...},
//      {"shape": "polygon", "points": [[x, y], ...], "color": ...}]}
//
// Coordinates are pixels from the top-left corner. Shapes are painted in
// order over a transparent canvas, each with 4 x 4 samples a pixel so edges
// are smooth; colours take an alpha ("#rrggbbaa" or [r, g, b, a]).
//
// Interface images name such a sprite by its file ("sprites/buttonFire.json",
// see Sprite.h); the content asset names its icons by the bare name.

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/ui/Sprite.h"

namespace engine {

class World;

class SpriteArt {
public:
    /// Draws the sprite `name` from content/sprites/<name>.json. Throws
    /// ContentError when the file is missing or wrong.
    static SpriteRef Load(World& world, const std::string& name);
    /// Draws the sprite described by the content file `file` and keeps it
    /// in the sprite library as `name`. Throws ContentError.
    static SpriteRef LoadFile(World& world, const std::string& file, const std::string& name);
    /// Draws a sprite description; `file` names it in errors.
    static SpriteRef Draw(World& world, const nlohmann::json& art, const std::string& name,
                          const std::string& file);

    static constexpr int kMaxSize = 1024;  ///< pixels a side
};

}  // namespace engine
