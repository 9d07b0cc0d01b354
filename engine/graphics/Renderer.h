#pragma once
// Renderer: the base of everything that draws a mesh (MeshRenderer,
// SkinnedMeshRenderer). It holds the materials and the enabled flag, and
// reports its world-space bounds; the visibility pass (RendererVisibility)
// tests those against every enabled camera each frame and calls
// OnBecameVisible / OnBecameInvisible on the behaviours of the renderer's
// object when it enters the first / leaves the last camera's view.
//
// Scene data (any renderer):
//   "material": a material file name (shared with every renderer naming it)
//               or a material object (this renderer's own), see Material.h
//   "color":    colour of the renderer's own material (with "material": of
//               its own copy of that material)
//   "texture":  main texture of the renderer's own material

#include <memory>
#include <vector>

#include "engine/graphics/Material.h"
#include "engine/core/Behaviour.h"

namespace engine {

template <class T>
class Fields;
class Mesh;

class Renderer : public Behaviour {
public:
    Renderer() = default;
    Renderer(const Renderer& o);
    ~Renderer() override;

    static void Describe(Fields<Renderer>& f);

    void OnEnable() override;
    void OnDisable() override;

    /// World-space box around what the renderer draws.
    virtual Bounds bounds() const = 0;
    /// What a box kept between frames depends on: it stays right while the
    /// transform's pose count and the mesh's own box stay as they are now,
    /// and the renderer is not told its source changed (SourceChanged).
    struct BoundsSource {
        const Transform* transform = nullptr;
        const Mesh* mesh = nullptr;
    };
    /// bounds(), and whether it follows only `source`; false when it must be
    /// asked again every time (a skinned mesh follows its bones).
    virtual bool StableBounds(Bounds& world, BoundsSource& source) const {
        world = bounds();
        return false;
    }
    /// Tells the visibility pass that what the world box follows changed
    /// (the mesh filter took another mesh or went away).
    void SourceChanged();
    /// Seen by at least one enabled camera at the last visibility pass.
    bool isVisible() const { return visible_; }

    /// The first material, possibly shared with other renderers; null when
    /// there is none.
    std::shared_ptr<Material> sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> m);
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> list);
    /// The first material as this renderer's own copy: made on first use from
    /// the shared one (or a plain white one), so changing it changes only
    /// this renderer.
    Material& material();
    /// True when material `index` is this renderer's own copy.
    bool ownsMaterial(size_t index = 0) const { return index < own_.size() && own_[index]; }

    /// Scene-data shortcuts: the colour / main texture of material().
    void SetColor(Color c);
    void SetTexture(Texture t);

private:
    friend class RendererVisibility;
    // Scene data reads keys in name order ("color" before "material"): a
    // colour given with a material file tints this renderer's copy of it.
    void SetColorData(Color c);
    void SetMaterialData(std::shared_ptr<Material> m);
    bool hasDataColor_ = false;
    Color dataColor_;
    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<bool> own_;
    bool visible_ = false;
    int visibilitySlot_ = -1;
};

}  // namespace engine
