#pragma once
// Sprites: named regions of images, for UI images and icons.
//
// A sprite is named in scene data by
//   "sprites/Icons.png"        the whole image (a PNG under content/),
//   "sprites/Icons.png#Gun"    a region listed in the image's side file
//                              "sprites/Icons.json",
//   "sprites/buttonFire.json"  our own drawn art: a list of shapes the
//                              runtime paints (SpriteArt.h),
//   "builtin/White", "builtin/Circle", "builtin/Panel"
//                              images the runtime draws itself.
// The side file is optional: {"border": [left, bottom, right, top],
//   "regions": {"Gun": [x, y, width, height] or {"rect": [...], "border": [...]}}}
// with pixel rectangles measured from the image's top-left corner and borders
// (for sliced images) in pixels.
//
// Sprites and their textures are shared, immutable values owned by the
// world's SpriteLibrary; a field holds a SpriteRef, empty for "none".

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/WorldSystem.h"
#include "engine/data/FieldCodec.h"

namespace engine {

/// RGBA pixels, 8 bits a channel, first row = top of the image.
struct SpriteTexture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    uint32_t id = 0;  ///< unique in its library, never 0
};

class Sprite {
public:
    std::string name;
    std::shared_ptr<const SpriteTexture> texture;
    /// The region, in texture pixels from the top-left corner.
    int x = 0, y = 0, width = 0, height = 0;
    /// Left, bottom, right, top insets in pixels that a sliced image keeps
    /// unstretched.
    Vec4 border{0};

    uint32_t textureId() const { return texture ? texture->id : 0; }
    /// Texture coordinates of the region: u from the left, v from the top row
    /// (the first row of the texture's pixels).
    Vec2 uvMin() const;
    Vec2 uvMax() const;
    Vec2 size() const { return Vec2(static_cast<float>(width), static_cast<float>(height)); }
};

using SpriteRef = std::shared_ptr<const Sprite>;

class SpriteLibrary : public WorldSystem {
public:
    explicit SpriteLibrary(World& world);
    static SpriteLibrary& Get();

    /// The sprite with this name (see the top of this file), loaded once.
    /// Empty, with the reason in `error`, when it cannot be had.
    SpriteRef Load(const std::string& name, std::string* error = nullptr);
    /// Adds (or replaces) a sprite made from RGBA pixels, first row on top.
    SpriteRef Create(const std::string& name, int width, int height, std::vector<uint8_t> rgba,
                     Vec4 border = Vec4(0));
    /// A texture by id, or null (the renderer uploads what it finds here).
    const SpriteTexture* FindTexture(uint32_t id) const;
    size_t textureCount() const { return textures_.size(); }

private:
    std::shared_ptr<SpriteTexture> AddTexture(std::string name, int width, int height,
                                        std::vector<uint8_t> pixels);
    SpriteRef LoadBuiltin(const std::string& name, std::string* error);
    SpriteRef LoadArt(const std::string& file, std::string* error);
    SpriteRef LoadFile(const std::string& file, const std::string& region, const std::string& name,
                       std::string* error);

    std::unordered_map<std::string, SpriteRef> sprites_;
    std::unordered_map<std::string, std::shared_ptr<SpriteTexture>> textureByName_;
    std::vector<std::shared_ptr<SpriteTexture>> textures_;  // index = id - 1
};

/// A sprite field: a sprite name (see above) or null for none.
template <>
struct FieldCodec<SpriteRef> {
    static void Read(const nlohmann::json& j, SpriteRef& v, LoadContext& ctx);
};

}  // namespace engine
