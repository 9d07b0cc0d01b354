#pragma once
// Components: the pieces a scene object is made of. A Component is owned by
// its object; game code derives from Behaviour (Behaviour.h), which adds the
// enabled flag and the lifecycle hooks.

#include <array>
#include <atomic>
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
    /// Dense number of the class in this process, for tables by class.
    uint32_t id = 0;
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
    /// The class's id; one no class has while the component is not attached.
    uint32_t classId() const { return class_ ? class_->id : UINT32_MAX; }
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
uint32_t NextClassId();
}  // namespace detail

template <class T>
const ComponentClass& ClassOf() {
    static const ComponentClass cls{typeid(T).name(), detail::HookMaskOf<T>(), &detail::CloneAs<T>,
                                    detail::NextClassId()};
    return cls;
}

namespace detail {
/// What each component class has answered to "is it a T?", by class id:
/// whether a component is a T depends on its class alone, and lookups ask
/// it of every component they pass. A failed dynamic_cast walks the class
/// tree comparing type names, which made the scene searches and the
/// component lookups of a shot cost more than the shot itself.
constexpr uint32_t kCastMemoClasses = 512;
enum CastAnswer : uint8_t { kCastUnknown = 0, kCastNo = 1, kCastYes = 2 };
template <class T>
std::array<std::atomic<uint8_t>, kCastMemoClasses>& CastMemo() {
    static std::array<std::atomic<uint8_t>, kCastMemoClasses> memo{};
    return memo;
}
}  // namespace detail

/// `c` as a T (derived types match), or null: dynamic_cast, remembered per
/// class.
template <class T>
T* ComponentCast(Component* c) {
    if (!c) return nullptr;
    constexpr bool kComponent = std::is_base_of_v<Component, T>;
    if constexpr (kComponent)
        if (c->IsExactly<T>()) return static_cast<T*>(c);
    if constexpr (kComponent && std::is_final_v<T>) {
        return nullptr;
    } else {
        const uint32_t id = c->classId();
        if (id >= detail::kCastMemoClasses) return dynamic_cast<T*>(c);
        std::atomic<uint8_t>& known = detail::CastMemo<T>()[id];
        const uint8_t answer = known.load(std::memory_order_relaxed);
        if (answer == detail::kCastNo) return nullptr;
        // A class that is a T is one along a fixed path of bases.
        if constexpr (kComponent)
            if (answer == detail::kCastYes) return static_cast<T*>(c);
        T* t = dynamic_cast<T*>(c);
        known.store(t ? detail::kCastYes : detail::kCastNo, std::memory_order_relaxed);
        return t;
    }
}
template <class T>
const T* ComponentCast(const Component* c) {
    return ComponentCast<T>(const_cast<Component*>(c));
}

}  // namespace engine
