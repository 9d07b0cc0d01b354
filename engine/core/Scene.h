#pragma once
// Scene: owns the scene objects of one loaded level, in creation order.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/SceneObject.h"

namespace engine {

class Camera;
class World;

class Scene {
public:
    /// A live scene runs the lifecycle; a template store (live = false) only
    /// holds objects to copy.
    Scene(World& world, bool live, std::string name = {});
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    World& world() const { return *world_; }
    bool live() const { return live_; }
    const std::string& name() const { return name_; }
    int buildIndex = -1;

    /// A new object at the root, or under `parent`.
    SceneObject& CreateObject(std::string name, Transform* parent = nullptr);

    /// Every live object in creation order (objects being destroyed included
    /// until the end of their frame).
    template <class F>
    void ForEachObject(F&& f) const {
        for (size_t i = 0; i < objects_.size(); ++i)
            if (objects_[i] && !objects_[i]->destroyed_) f(*objects_[i]);
    }
    size_t objectCount() const { return objects_.size() - tombstones_; }

    /// Components of type T on objects active in the hierarchy, in creation
    /// order.
    template <class T>
    std::vector<T*> FindObjectsOfType() const;
    /// Calls f(T&) on each component FindObjectsOfType lists, in its order,
    /// without building the list (for searches made every second or
    /// oftener). f must not create or destroy objects or components.
    template <class T, class F>
    void ForEachObjectOfType(F&& f) const;
    template <class T>
    T* FindObjectOfType() const;
    /// First object active in the hierarchy with the tag, or null.
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag) const;
    /// By path from the root ("/Level/Doors/Door1" or "Level/Doors/Door1"),
    /// inactive objects included; or, for a bare name, the first active
    /// object with that name.
    SceneObject* Find(std::string_view pathOrName) const;
    /// The first enabled camera tagged "MainCamera".
    Camera* MainCamera() const;

    std::vector<SceneObject*> RootObjects() const;

private:
    friend class World;
    friend class SceneObject;
    void Remove(SceneObject& o);
    void Compact();

    World* world_;
    bool live_;
    std::string name_;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    size_t tombstones_ = 0;
};

template <class T, class F>
void Scene::ForEachObjectOfType(F&& f) const {
    for (auto& o : objects_) {
        if (!o || o->destroyed_ || !o->activeInHierarchy()) continue;
        for (auto& c : o->components())
            if (T* t = ComponentCast<T>(c.get())) f(*t);
    }
}

template <class T>
std::vector<T*> Scene::FindObjectsOfType() const {
    std::vector<T*> out;
    ForEachObjectOfType<T>([&](T& t) { out.push_back(&t); });
    return out;
}

template <class T>
T* Scene::FindObjectOfType() const {
    for (auto& o : objects_) {
        if (!o || o->destroyed_ || !o->activeInHierarchy()) continue;
        for (auto& c : o->components())
            if (T* t = ComponentCast<T>(c.get())) return t;
    }
    return nullptr;
}

}  // namespace engine
