#pragma once
// Components: the pieces a scene object is made of. A Component is owned by
// its object; game code derives from Behaviour (Behaviour.h), which adds the
// enabled flag and the lifecycle hooks.

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Object.h"

namespace engine {

class Component;
class Behaviour;
class SceneObject;
class Transform;
class World;
class Scene;

/// Bits naming the per-step hooks a behaviour class overrides. The loop only
/// walks behaviours that asked for a hook (opt-in ticking).
enum HookBits : uint32_t {
    kHookPhysicsStep = 1u << 0,
    kHookFrame = 1u << 1,
    kHookLateFrame = 1u << 2,
    // Not walked by the loop: the animation system asks for them on the
    // animator's object (a root-motion hook also stops automatic root motion).
    kHookRootMotion = 1u << 3,
    kHookIK = 1u << 4,
    // Not walked either: physics asks which objects listen for contacts, so
    // a trigger pair that nobody on either side hears is never tracked.
    kHookTriggerEnter = 1u << 5,
    kHookCollisionEnter = 1u << 6,
};

/// What the runtime knows of a component class without any registration:
/// its identity, the hooks it overrides and how to copy it.
struct ComponentClass {
    const char* cppName = "";
    uint32_t hooks = 0;
    std::unique_ptr<Component> (*clone)(const Component&) = nullptr;
};

template <class T>
const ComponentClass& ClassOf();

class Component : public Object {
public:
    Component() = default;
    // A copy belongs to no object until it is attached.
    Component(const Component&) : Object() {}
    Component& operator=(const Component&) = delete;
    ~Component() override;

    SceneObject& sceneObject() const { return *owner_; }
    Transform& transform() const;
    World& world() const;
    /// Short for sceneObject().GetComponent<T>() and friends.
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    const ComponentClass& componentClass() const { return *class_; }
    /// True when this component is exactly of class T (no derived match).
    template <class T>
    bool IsExactly() const {
        return class_ == &ClassOf<T>();
    }

protected:
    SceneObject* owner_ = nullptr;

private:
    friend class SceneObject;
    friend class World;
    const ComponentClass* class_ = nullptr;
    bool destroyScheduled_ = false;
    bool destroyed_ = false;
    double destroyDue_ = 0;
};

namespace detail {
template <class T>
std::unique_ptr<Component> CloneAs(const Component& c) {
    if constexpr (std::is_copy_constructible_v<T> && !std::is_abstract_v<T>) {
        return std::make_unique<T>(static_cast<const T&>(c));
    } else {
        return nullptr;
    }
}
template <class T>
uint32_t HookMaskOf();
}  // namespace detail

template <class T>
const ComponentClass& ClassOf() {
    static const ComponentClass cls{typeid(T).name(), detail::HookMaskOf<T>(), &detail::CloneAs<T>};
    return cls;
}

}  // namespace engine
