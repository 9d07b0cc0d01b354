/*
 * Keeps a scene's objects in creation order and searches them by tag, name, path or main camera.
 * Remove empties an object's slot instead of closing the gap, so the index stored in the other
 * objects stays right. Compact later closes the gaps and renumbers. Until then the searches have
 * to skip empty slots, as well as objects already marked destroyed.
 */
#include "engine/core/Scene.h"

#include "engine/core/Camera.h"
#include "engine/core/World.h"

namespace engine {

Scene::Scene(World& world, bool live, std::string name)
    : world_(&world), live_(live), name_(std::move(name)) {}

Scene::~Scene() {
    // Children before parents is not needed (transforms unlink both ways),
    // but freeing in reverse creation order keeps later objects from seeing
    // earlier ones half gone.
    while (!objects_.empty()) objects_.pop_back();
}

SceneObject& Scene::CreateObject(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
    // The object lives on the heap, so this reference stays good when the list grows.
    SceneObject& o = *objects_.back();
    o.index_ = objects_.size() - 1;
    if (parent) {
        o.transform_->parent_ = parent;
        parent->children_.push_back(o.transform_);
        // A new object's own flag is on, so its state in the hierarchy is simply its parent's.
        o.activeInHierarchy_ = parent->sceneObject().activeInHierarchy_;
    }
    return o;
}

void Scene::Remove(SceneObject& o) {
    // The slot must hold this very object, or a stale index would free another one.
    if (o.index_ >= objects_.size() || objects_[o.index_].get() != &o) return;
    // Frees the object: o dangles from here on.
    objects_[o.index_].reset();
    ++tombstones_;
}

void Scene::Compact() {
    if (tombstones_ == 0) return;
    std::erase_if(objects_, [](const std::unique_ptr<SceneObject>& p) { return !p; });
    for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->index_ = i;
    tombstones_ = 0;
}

SceneObject* Scene::FindWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (o && !o->destroyed_ && o->activeInHierarchy() && o->tag() == tag) return o.get();
    return nullptr;
}

std::vector<SceneObject*> Scene::FindObjectsWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (auto& o : objects_)
        if (o && !o->destroyed_ && o->activeInHierarchy() && o->tag() == tag)
            out.push_back(o.get());
    return out;
}

SceneObject* Scene::Find(std::string_view path) const {
    bool rooted = !path.empty() && path.front() == '/';
    if (rooted) path.remove_prefix(1);
    // "Door1" is a bare name, while "/Door1" goes on to the path search, which looks at roots and
    // accepts inactive ones.
    size_t slash = path.find('/');
    if (!rooted && slash == std::string_view::npos) {
        for (auto& o : objects_)
            if (o && !o->destroyed_ && o->activeInHierarchy() && o->name() == path) return o.get();
        return nullptr;
    }
    std::string_view first = path.substr(0, slash);
    std::string_view rest =
        slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Root names may repeat, so a root without the rest of the path does not end the search.
    for (auto& o : objects_) {
        if (!o || o->destroyed_ || o->transform().parent() || o->name() != first) continue;
        if (rest.empty()) return o.get();
        if (Transform* t = o->transform().Find(rest)) return &t->sceneObject();
    }
    return nullptr;
}

Camera* Scene::MainCamera() const {
    for (auto& o : objects_) {
        if (!o || o->destroyed_ || !o->activeInHierarchy() || o->tag() != "MainCamera") continue;
        for (auto& c : o->components())
            if (auto* cam = ComponentCast<Camera>(c.get()); cam && cam->enabled()) return cam;
    }
    return nullptr;
}

std::vector<SceneObject*> Scene::RootObjects() const {
    std::vector<SceneObject*> out;
    for (auto& o : objects_)
        if (o && !o->destroyed_ && !o->transform().parent()) out.push_back(o.get());
    return out;
}

}  // namespace engine
