#pragma once
// RendererVisibility: the headless visibility pass. Once a frame, after the
// late-frame hooks, every enabled renderer on an active object is tested
// against every enabled camera (Camera::Sees on its world bounds). A renderer
// that no camera saw and now one does gets OnBecameVisible called on the
// behaviours of its object; one that leaves the view of every camera gets
// OnBecameInvisible. Disabling a renderer while it is visible counts as
// leaving the view. Renderers start invisible. Cameras are the Camera
// component itself (classes derived from it are not looked for).

#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/WorldSystem.h"
#include "engine/graphics/Renderer.h"

namespace engine {

class RendererVisibility final : public WorldSystem {
public:
    explicit RendererVisibility(World& world) : WorldSystem(world) {}

    void Render() override;
    void OnSceneUnloaded() override;

    /// Runs the pass now (the frame does this in its render phase).
    void UpdateVisibility();
    /// Enabled renderers taking part (tests and the renderer read it).
    size_t rendererCount() const { return renderers_.size() - holes_; }
    template <class F>
    void ForEachRenderer(F&& f) const {
        for (Renderer* r : renderers_)
            if (r) f(*r);
    }

    void Add(Renderer& r);
    void Remove(Renderer& r);
    /// The renderer's box must be asked for again (Renderer::SourceChanged).
    void SourceChanged(Renderer& r);

private:
    // The world box of each renderer, kept here side by side rather than
    // asked of the renderer each pass: most renderers stand still, and
    // reaching each one's filter and mesh again every frame is what the
    // pass spent its time waiting on.
    struct Box {
        Bounds world;
        Bounds meshBounds;  // the mesh's own box when `world` was made
        Renderer::BoundsSource source;
        uint32_t pose = 0;
        bool stable = false;  // false: ask the renderer every pass
        bool stale = true;    // its source changed since
        bool tested = false;  // against the views of the last pass
        /// Still what the renderer would say.
        bool Stayed() const;
    };
    void RemakeBox(Renderer& r, Box& box);
    bool ViewsStayed() const;
    void Notify(Renderer& r, bool visible);
    void Compact();
    std::vector<Renderer*> renderers_;
    std::vector<Box> boxes_;  // one for each entry of renderers_
    std::vector<ViewFrustum> views_;      // of the enabled cameras, this pass
    std::vector<ViewFrustum> lastViews_;  // and the last one
    size_t holes_ = 0;
    int walking_ = 0;
};

}  // namespace engine
