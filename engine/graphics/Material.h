#pragma once
// Material: how a renderer colours its mesh. A colour, a shader name and
// textures by property name ("_MainTex" is the main one), each with an offset
// and a scale in texture units. A texture is an image file in content/ or a
// procedural pattern the renderer generates with GenerateTexture.
//
// Renderers share materials: Renderer::sharedMaterial() is the one many
// objects may use (changing it changes them all); Renderer::material() makes
// the renderer its own copy on first use.
//
// Scene and material files describe a material as
//   {"color": [r, g, b, a], "shader": "Standard",
//    "texture": "sprites/Clouds.png" | {"procedural": "checker", "colorA": ..,
//               "colorB": .., "size": 64, "cells": 8, "seed": 1},
//    "textureOffset": [u, v], "textureScale": [u, v]}

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/data/FieldCodec.h"

namespace engine {

class World;

/// What a texture slot shows. Empty: no texture (plain colour).
struct Texture {
    std::string path;        ///< content path of an image, or empty
    std::string procedural;  ///< "checker", "stripes", "noise", "clouds", "gradient", or empty
    Color colorA{1, 1, 1, 1};
    Color colorB{0, 0, 0, 1};
    int size = 64;       ///< pixels along each side of a generated texture [Limit: 1..2048]
    float cells = 8;     ///< pattern repeats across a generated texture
    uint32_t seed = 1;   ///< noise and clouds
    bool empty() const { return path.empty() && procedural.empty(); }
    bool operator==(const Texture&) const = default;
};

/// The pixels of a procedural texture: RGBA, 8 bits a channel, rows from the
/// bottom up. False (and nothing written) for an unknown pattern or a path
/// texture.
bool GenerateTexture(const Texture& texture, std::vector<uint8_t>& rgba, int& width, int& height);

class Material {
public:
    static constexpr const char* kMainTex = "_MainTex";

    std::string name;
    std::string shader = "Standard";
    Color color{1, 1, 1, 1};
    /// Changes whenever the material changes (setters bump it; bump it with
    /// MarkChanged after editing fields directly).
    uint64_t revision = 1;

    Material() = default;
    explicit Material(Color c) : color(c) {}

    const Texture& mainTexture() const { return GetTexture(kMainTex); }
    void SetMainTexture(Texture t) { SetTexture(kMainTex, std::move(t)); }
    Vec2 mainTextureOffset() const { return GetTextureOffset(kMainTex); }
    void SetMainTextureOffset(const Vec2& o) { SetTextureOffset(kMainTex, o); }

    /// The texture of a property; an empty texture when it has none.
    const Texture& GetTexture(std::string_view property) const;
    void SetTexture(std::string_view property, Texture t);
    bool HasProperty(std::string_view property) const;
    /// Offset of a property's texture in texture units; (0, 0) when unset.
    Vec2 GetTextureOffset(std::string_view property) const;
    void SetTextureOffset(std::string_view property, const Vec2& offset);
    /// Scale (tiling) of a property's texture; (1, 1) when unset.
    Vec2 GetTextureScale(std::string_view property) const;
    void SetTextureScale(std::string_view property, const Vec2& scale);

    struct TextureSlot {
        std::string property;
        Texture texture;
        Vec2 offset{0, 0};
        Vec2 scale{1, 1};
    };
    const std::vector<TextureSlot>& textureSlots() const { return slots_; }

    void MarkChanged() { ++revision; }

    /// Reads the JSON form above (errors through ctx).
    static void Read(const nlohmann::json& j, Material& m, LoadContext& ctx);

private:
    TextureSlot& Slot(std::string_view property);
    const TextureSlot* FindSlot(std::string_view property) const;
    std::vector<TextureSlot> slots_;
};

/// Material files ("materials/Clouds.json"), loaded once per world and shared
/// by every renderer that names them.
std::shared_ptr<Material> LoadSharedMaterial(World& world, const std::string& contentPath);

/// Scene data for a texture: a content path or {"procedural": ...}.
template <>
struct FieldCodec<Texture> {
    static void Read(const nlohmann::json& j, Texture& v, LoadContext& ctx);
};
/// Scene data for a material: a material file name (shared) or the JSON
/// form above (a material of its own).
template <>
struct FieldCodec<std::shared_ptr<Material>> {
    static void Read(const nlohmann::json& j, std::shared_ptr<Material>& v, LoadContext& ctx);
};

}  // namespace engine
