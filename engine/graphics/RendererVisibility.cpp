#include "engine/graphics/RendererVisibility.h"

#include <cstring>

#include "engine/core/Camera.h"
#include "engine/core/World.h"
#include "engine/graphics/Mesh.h"

namespace engine {

// Before the renderer draws (it may read isVisible()).
REGISTER_WORLD_SYSTEM(RendererVisibility, -100);

void RendererVisibility::Add(Renderer& r) {
    if (r.visibilitySlot_ >= 0) return;
    r.visibilitySlot_ = static_cast<int>(renderers_.size());
    renderers_.push_back(&r);
    boxes_.emplace_back();
}

void RendererVisibility::SourceChanged(Renderer& r) {
    if (r.visibilitySlot_ >= 0) boxes_[r.visibilitySlot_].stale = true;
}

void RendererVisibility::Remove(Renderer& r) {
    if (r.visibilitySlot_ < 0) return;
    renderers_[r.visibilitySlot_] = nullptr;
    r.visibilitySlot_ = -1;
    ++holes_;
    if (r.visible_) {
        r.visible_ = false;
        // A renderer switched off by itself leaves the view; one whose object
        // is being deactivated or destroyed has nobody left to tell.
        if (!r.enabled() && r.sceneObject().activeInHierarchy()) Notify(r, false);
    }
    // The holes are closed by the next pass: marks and blood going by the
    // dozen would otherwise close them one at a time.
}

void RendererVisibility::Compact() {
    if (holes_ == 0) return;
    size_t out = 0;
    for (size_t i = 0; i < renderers_.size(); ++i) {
        Renderer* r = renderers_[i];
        if (!r) continue;
        r->visibilitySlot_ = static_cast<int>(out);
        boxes_[out] = boxes_[i];
        renderers_[out++] = r;
    }
    renderers_.resize(out);
    boxes_.resize(out);
    holes_ = 0;
}

void RendererVisibility::OnSceneUnloaded() {
    for (Renderer* r : renderers_)
        if (r) r->visibilitySlot_ = -1;
    renderers_.clear();
    boxes_.clear();
    holes_ = 0;
}

void RendererVisibility::Render() { UpdateVisibility(); }

void RendererVisibility::Notify(Renderer& r, bool visible) {
    // By index: a hook may add components to the object.
    SceneObject& o = r.sceneObject();
    for (size_t i = 1; i < o.components().size(); ++i) {
        auto* b = ComponentCast<Behaviour>(o.components()[i].get());
        if (!b || !b->isActiveAndEnabled()) continue;
        if (visible)
            b->OnBecameVisible();
        else
            b->OnBecameInvisible();
    }
}

bool RendererVisibility::Box::Stayed() const {
    if (!stable || stale || source.transform->poseVersion() != pose) return false;
    // A mesh edited in place (cloth) keeps its pointer but not its box.
    const Bounds& now = source.mesh->bounds;
    return now.center == meshBounds.center && now.extents == meshBounds.extents;
}

void RendererVisibility::RemakeBox(Renderer& r, Box& box) {
    box.stale = false;
    box.stable = r.StableBounds(box.world, box.source) && box.source.transform && box.source.mesh;
    if (box.stable) {
        box.pose = box.source.transform->poseVersion();
        box.meshBounds = box.source.mesh->bounds;
    }
}

bool RendererVisibility::ViewsStayed() const {
    if (views_.size() != lastViews_.size()) return false;
    for (size_t i = 0; i < views_.size(); ++i)
        if (std::memcmp(&views_[i], &lastViews_[i], sizeof(ViewFrustum)) != 0) return false;
    return true;
}

void RendererVisibility::UpdateVisibility() {
    if (walking_ == 0) Compact();
    if (renderers_.empty()) return;
    views_.clear();
    for (const Camera* cam : Camera::Enabled(world())) views_.push_back(cam->frustum());
    // The same box before the same views gives the same answer: while the
    // cameras hold still, only what moved is tested again.
    const bool viewsStayed = ViewsStayed();
    ++walking_;
    const size_t n = renderers_.size();
    for (size_t i = 0; i < n; ++i) {
        // Only renderers enabled on active objects are on the list (they join
        // on enable and leave on disable), so there is nothing to ask them.
        Renderer* r = renderers_[i];
        if (!r) continue;
        bool seen = false;
        if (!views_.empty()) {
            Box& box = boxes_[i];
            if (box.Stayed()) {
                if (viewsStayed && box.tested) continue;
            } else {
                RemakeBox(*r, box);
            }
            box.tested = true;
            for (const ViewFrustum& view : views_)
                if (view.Sees(box.world)) {
                    seen = true;
                    break;
                }
        }
        if (seen == r->visible_) continue;
        r->visible_ = seen;
        Notify(*r, seen);
    }
    --walking_;
    lastViews_ = views_;
    if (walking_ == 0) Compact();
}

}  // namespace engine
