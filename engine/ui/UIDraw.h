#pragma once
// What the renderer needs to draw the UI: UISystem::BuildDrawList() gives
// the frame's elements in drawing order (later ones on top), each with its
// screen quad, colour and either an image (sprite, fill) or a text.
// BuildImageVertices turns an image item into triangles with texture
// coordinates, fill and slicing already applied, so the renderer only has to
// upload SpriteLibrary textures and draw triangles.

#include <array>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

enum class UIDrawKind { Image, Text };

struct UIDrawItem {
    UIDrawKind kind = UIDrawKind::Image;
    /// Screen pixels (bottom-left origin): bottom-left, top-left, top-right,
    /// bottom-right corner of the element's rectangle.
    std::array<Vec2, 4> corners{};
    /// The corners' bounding box.
    Vec2 rectMin{0}, rectMax{0};
    /// The graphic's colour times its button's tint.
    Color color;
    int canvasOrder = 0;
    const Graphic* graphic = nullptr;

    // Images. A null sprite draws a plain colour rectangle (textureId 0).
    const Sprite* sprite = nullptr;
    uint32_t textureId = 0;
    ImageType imageType = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1;
    bool preserveAspect = false;

    // Texts (valid until the end of the frame).
    const std::string* text = nullptr;
    float fontSize = 0;  ///< pixels, scale applied
    TextAnchor alignment = TextAnchor::UpperLeft;
};

struct UIVertex {
    Vec2 position;  ///< screen pixels
    Vec2 uv;        ///< texture coordinates, v from the texture's first (top) row
    Color color;
};

/// Appends the triangles (three vertices each) of an image item.
void BuildImageVertices(const UIDrawItem& item, std::vector<UIVertex>& out);

}  // namespace engine
