/*
 * Keeps a renderer's material list and, beside it, a flag for each entry telling whether it is
 * this renderer's own copy. The two lists must stay the same length. Setters for shared materials
 * clear the flag, and material() copies a shared entry before handing it out, so colour and
 * texture changes stay with this renderer. Enabling and disabling add it to and remove it from the
 * visibility system, if the world has one.
 */
#include "engine/graphics/Renderer.h"

#include "engine/graphics/RendererVisibility.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"

namespace engine {

Renderer::Renderer(const Renderer& o) : Behaviour(o), materials_(o.materials_) {
    // A copy owns its materials again: they are duplicated, not shared.
    own_.assign(materials_.size(), false);
    // Entries the source did not own stay shared with it.
    for (size_t i = 0; i < materials_.size(); ++i)
        if (o.ownsMaterial(i) && materials_[i]) {
            materials_[i] = std::make_shared<Material>(*materials_[i]);
            own_[i] = true;
        }
}

Renderer::~Renderer() = default;

void Renderer::Describe(Fields<Renderer>& f) {
    f.Setter("material", &Renderer::SetMaterialData);
    f.Setter("color", &Renderer::SetColorData);
    f.Setter("texture", &Renderer::SetTexture);
}

void Renderer::OnEnable() {
    if (auto* v = world().FindSystem<RendererVisibility>()) v->Add(*this);
}

void Renderer::OnDisable() {
    if (auto* v = world().FindSystem<RendererVisibility>()) v->Remove(*this);
}

void Renderer::SourceChanged() {
    // The slot starts at -1, and while it is negative there is nothing to report.
    if (visibilitySlot_ < 0) return;
    if (auto* v = world().FindSystem<RendererVisibility>()) v->SourceChanged(*this);
}

std::shared_ptr<Material> Renderer::sharedMaterial() const {
    return materials_.empty() ? nullptr : materials_[0];
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (materials_.empty()) {
        materials_.push_back(std::move(m));
        own_.push_back(false);
    } else {
        materials_[0] = std::move(m);
        // Clearing the flag makes the next material() call copy the new material instead of
        // editing the shared one.
        own_[0] = false;
    }
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> list) {
    materials_ = std::move(list);
    own_.assign(materials_.size(), false);
}

Material& Renderer::material() {
    if (materials_.empty()) {
        materials_.push_back(nullptr);
        own_.push_back(false);
    }
    if (!own_[0] || !materials_[0]) {
        materials_[0] = materials_[0] ? std::make_shared<Material>(*materials_[0]) : std::make_shared<Material>();
        own_[0] = true;
    }
    return *materials_[0];
}

void Renderer::SetColor(Color c) {
    Material& m = material();
    m.color = c;
    m.MarkChanged();
}

void Renderer::SetColorData(Color c) {
    SetColor(c);
    hasDataColor_ = true;
    dataColor_ = c;
}

void Renderer::SetMaterialData(std::shared_ptr<Material> m) {
    SetSharedMaterial(std::move(m));
    // When a colour was read first, it went into the material just replaced, so it is applied
    // again; SetColor then makes a copy of the new material and tints that.
    if (hasDataColor_) SetColor(dataColor_);
}

void Renderer::SetTexture(Texture t) { material().SetMainTexture(std::move(t)); }

}  // namespace engine
