#include "engine/core/SceneObject.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace engine {

SceneObject::SceneObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->owner_ = this;
    t->class_ = &ClassOf<Transform>();
    // Room for the few components most objects get, so adding them does
    // not move the list again and again.
    components_.reserve(4);
    components_.push_back(std::move(t));
}

SceneObject::~SceneObject() {
    // Components go before the transform so they may still read it.
    while (components_.size() > 1) components_.pop_back();
    components_.clear();
}

World& SceneObject::world() const {
    return scene_->world();
}

void SceneObject::SetLayer(int layer) {
    layer = std::clamp(layer, 0, 31);
    if (layer == layer_) return;
    layer_ = layer;
    // A watcher of the transform (physics) keeps a copy of the layer too.
    transform_->NoteRelayered();
}

void SceneObject::Attach(std::unique_ptr<Component> c, const ComponentClass& cls) {
    c->owner_ = this;
    c->class_ = &cls;
    Component& ref = *c;
    components_.push_back(std::move(c));
    const bool firstListener = (cls.hooks & kHookTriggerEnter) && triggerListeners_++ == 0;
    if (!scene_->live()) return;
    if (firstListener) world().TriggerListenerAdded(*this);
    world().ComponentAttached(ref);
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    HierarchyChanged();
}

void SceneObject::HierarchyChanged() {
    Transform* p = transform_->parent();
    UpdateActivity(p ? p->sceneObject().activeInHierarchy_ : true);
}

void SceneObject::UpdateActivity(bool parentActive) {
    bool now = parentActive && activeSelf_;
    bool changed = now != activeInHierarchy_;
    activeInHierarchy_ = now;
    if (changed && scene_->live()) world().ActivityChanged(*this);
    // A hook may reparent children while we walk them, so after any child
    // was updated the list is walked again as it now stands; children that
    // are already right are passed over. Copying the list instead would
    // allocate whenever the muzzle flash goes off.
    for (bool again = true; again;) {
        again = false;
        const std::vector<Transform*>& children = transform_->children();
        for (size_t i = 0; i < children.size(); ++i) {
            SceneObject& child = children[i]->sceneObject();
            if (child.activeInHierarchy_ == (activeInHierarchy_ && child.activeSelf_)) continue;
            child.UpdateActivity(activeInHierarchy_);
            again = true;
        }
    }
}

int SceneObject::RootIndex() const {
    int i = 0;
    int found = -1;
    scene_->ForEachObject([&](SceneObject& o) {
        if (o.transform().parent()) return;
        if (&o == this) found = i;
        ++i;
    });
    return found;
}

std::string SceneObject::path() const {
    std::string p;
    for (const Transform* t = transform_; t; t = t->parent()) p = "/" + t->sceneObject().name() + p;
    return p;
}

}  // namespace engine
