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

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/ui/Sprite.h"

namespace engine {
class World;
}

namespace game {

class SpriteArt {
public:
    /// Draws the sprite `name` from content/sprites/<name>.json. Throws
    /// engine::ContentError when the file is missing or wrong.
    static engine::SpriteRef Load(engine::World& world, const std::string& name);
    /// Draws a sprite description; `file` names it in errors.
    static engine::SpriteRef Draw(engine::World& world, const nlohmann::json& art,
                                  const std::string& name, const std::string& file);

    static constexpr int kMaxSize = 1024;  ///< pixels a side
};

}  // namespace game
