#pragma once
// SceneObject: a named node of the scene with a tag, a layer, an active flag,
// one Transform and its components in the order they were added.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

class SceneObject final : public Object {
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject() override;
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer);

    /// Activation takes effect at once, with the OnEnable / OnDisable of every
    /// behaviour whose activity changes.
    void SetActive(bool active);
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }

    Transform& transform() const { return *transform_; }
    Scene& scene() const { return *scene_; }
    World& world() const;
    /// Components in add order; the transform is the first.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        Attach(std::move(c), ClassOf<T>());
        return ref;
    }
    /// Attaches an already made component (the data loader and Instantiate).
    Component& AddComponent(std::unique_ptr<Component> c, const ComponentClass& cls) {
        Component& ref = *c;
        Attach(std::move(c), cls);
        return ref;
    }

    /// The first component in add order that is a T (derived types match),
    /// or null.
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (T* t = ComponentCast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (T* t = ComponentCast<T>(c.get())) out.push_back(t);
        return out;
    }
    /// Self first, then depth-first in child order; skips inactive objects
    /// unless asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* c : transform_->children())
            if (T* t = c->sceneObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    /// Self first, then each parent up to the root.
    template <class T>
    T* GetComponentInParent() const {
        for (Transform* t = transform_; t; t = t->parent())
            if (T* c = t->sceneObject().GetComponent<T>()) return c;
        return nullptr;
    }

    /// Path of names from the root, "/Level/Doors/Door1".
    std::string path() const;

    /// Whether a component here overrides OnTriggerEnter (enabled or not):
    /// physics only tracks a trigger pair that one of its sides can hear.
    bool hearsTriggers() const { return triggerListeners_ > 0; }

private:
    friend class Transform;
    friend class Scene;
    friend class World;

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (T* t = ComponentCast<T>(c.get())) out.push_back(t);
        for (Transform* c : transform_->children())
            c->sceneObject().CollectInChildren(out, includeInactive);
    }
    void Attach(std::unique_ptr<Component> c, const ComponentClass& cls);
    /// Recomputes activeInHierarchy for this subtree after a parent or flag
    /// change and tells the world about every behaviour whose state flipped.
    void HierarchyChanged();
    void UpdateActivity(bool parentActive);
    int RootIndex() const;

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    double destroyDue_ = 0;  // valid while destroyScheduled_
    bool destroyScheduled_ = false;
    size_t index_ = 0;  // place in the scene's object list
    int triggerListeners_ = 0;  // components whose class overrides OnTriggerEnter
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return owner_->GetComponentInParent<T>();
}

}  // namespace engine
