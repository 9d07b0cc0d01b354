#pragma once
// UiLayer: draws the user interface: UISystem's draw list (images with their
// sprites, fills and slices, and texts) into a frame's ui layer. It keeps
// the GPU copies of the sprite library's textures (by id; library textures
// never change once made, so a copy lives as long as the display).
//
// The UI's headers stay in UiLayer.cpp, so the render system's own header
// needs none of them.

#include <memory>

namespace engine {

class World;
class ForwardRenderer;
class SpriteBatch;

class UiLayer {
public:
    UiLayer();
    ~UiLayer();
    UiLayer(const UiLayer&) = delete;
    UiLayer& operator=(const UiLayer&) = delete;

    /// Appends this frame's user interface to `layer`.
    void Gather(World& world, ForwardRenderer& renderer, SpriteBatch& layer);
    /// Sprite textures on the GPU.
    size_t textureCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
