/*
 * Turns the UI system's draw list into text and triangles in a sprite batch. Gather walks the
 * items in list order: texts go through a painter made for the batch, images are expanded into
 * vertices, converted and appended with their texture. Textures come from Impl, which uploads one
 * the first time an image needs it and then returns the stored copy. Impl also holds the two
 * vertex buffers that each image refills in turn.
 */
#include "engine/render/UiLayer.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/ForwardRenderer.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UISystem.h"

namespace engine {

struct UiLayer::Impl {
    std::unordered_map<uint32_t, GpuTexture> textures;
    std::vector<UIVertex> vertices;  // reused: no allocation per frame once grown
    std::vector<SpriteVertex> sprites;

    const GpuTexture* Get(uint32_t id, const SpriteLibrary& library);
};

UiLayer::UiLayer() : impl_(std::make_unique<Impl>()) {}
// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
UiLayer::~UiLayer() = default;
size_t UiLayer::textureCount() const { return impl_->textures.size(); }

// Returns the stored copy or uploads it on first use. Null means no usable texture; such a failure
// is not remembered, so the next call asks the library again. The pointer stays valid as more
// textures are added, since unordered_map does not move its elements.
const GpuTexture* UiLayer::Impl::Get(uint32_t id, const SpriteLibrary& library) {
    if (id == 0) return nullptr;
    auto it = textures.find(id);
    if (it != textures.end()) return &it->second;
    const SpriteTexture* t = library.FindTexture(id);
    // Requires exactly four bytes per pixel, so that the upload cannot read past the end: a 2 x 3
    // texture must hold 24 bytes. The cast makes the multiplication run in size_t instead of int.
    if (!t || t->width <= 0 || t->height <= 0 ||
        t->pixels.size() != static_cast<size_t>(t->width) * t->height * 4)
        return nullptr;
    // Kept in the library's row order (top first) with v measured from the
    // top, as the draw list gives it: no flip either side.
    GpuTexture& g = textures[id];
    g.UploadRgba(t->width, t->height, t->pixels.data(), false, true);
    return &g;
}

namespace {

Font::Box BoxFor(const UIDrawItem& item) {
    Font::Box box;
    box.x = item.rectMin.x;
    box.y = item.rectMin.y;
    // An inverted rectangle gets size 0 rather than a negative one: min 10 and max 4 give 0, not
    // -6.
    box.width = std::max(0.0f, item.rectMax.x - item.rectMin.x);
    box.height = std::max(0.0f, item.rectMax.y - item.rectMin.y);
    switch (item.alignment) {
        case TextAnchor::UpperLeft: case TextAnchor::MiddleLeft: case TextAnchor::LowerLeft:
            box.align = TextAlign::Left;
            break;
        case TextAnchor::UpperCenter: case TextAnchor::MiddleCenter: case TextAnchor::LowerCenter:
            box.align = TextAlign::Center;
            break;
        default:
            box.align = TextAlign::Right;
    }
    switch (item.alignment) {
        case TextAnchor::UpperLeft: case TextAnchor::UpperCenter: case TextAnchor::UpperRight:
            box.valign = TextVAlign::Top;
            break;
        case TextAnchor::MiddleLeft: case TextAnchor::MiddleCenter: case TextAnchor::MiddleRight:
            box.valign = TextVAlign::Middle;
            break;
        default:
            box.valign = TextVAlign::Bottom;
    }
    return box;
}

}  // namespace

void UiLayer::Gather(World& world, ForwardRenderer& renderer, SpriteBatch& layer) {
    auto* ui = world.FindSystem<UISystem>();
    auto* library = world.FindSystem<SpriteLibrary>();
    if (!ui) return;
    const std::vector<UIDrawItem>& items = ui->BuildDrawList();
    Painter2D painter = renderer.Painter(layer);
    std::vector<UIVertex>& vertices = impl_->vertices;
    std::vector<SpriteVertex>& sprites = impl_->sprites;
    for (const UIDrawItem& item : items) {
        if (item.kind == UIDrawKind::Text) {
            if (item.text && !item.text->empty() && item.fontSize > 0)
                painter.Text(*item.text, item.fontSize, BoxFor(item), item.color);
            continue;
        }
        vertices.clear();
        BuildImageVertices(item, vertices);
        if (vertices.empty()) continue;
        // A missing library, sprite or usable texture leaves this null, and the image is then
        // drawn with the renderer's white texture.
        const GpuTexture* texture =
            library && item.sprite ? impl_->Get(item.textureId, *library) : nullptr;
        sprites.resize(vertices.size());
        for (size_t i = 0; i < vertices.size(); ++i) {
            const UIVertex& v = vertices[i];
            sprites[i] = SpriteVertex{Vec3(v.position, 0.0f), v.uv, PackColor(v.color)};
        }
        // The next image overwrites sprites, so Triangles must be done with the data when it
        // returns.
        layer.Triangles(texture ? texture : &renderer.white(), SpriteMode::Plain, sprites.data(),
                        sprites.size());
    }
}

}  // namespace engine
