#pragma once
// World systems: the engine services a World runs alongside the scene
// (physics, animation, navigation, input, UI, audio, rendering). Each area
// registers its system once with REGISTER_WORLD_SYSTEM; every World makes one
// of each and calls them at fixed points of the frame (see World.h).

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Scene;
class SceneObject;
class World;

class WorldSystem {
public:
    explicit WorldSystem(World& world) : world_(world) {}
    virtual ~WorldSystem() = default;
    World& world() const { return world_; }

    /// A scene's "settings" entry named `key`; return false when the key is
    /// not this system's (an entry no system takes is a content error).
    /// Throw std::runtime_error for a bad value.
    virtual bool ReadSetting(const std::string& key, const nlohmann::json& value) { return false; }
    /// After a scene file is read, before it replaces the running scene:
    /// throw ContentError (naming `fileName`) to refuse content that would
    /// misbehave, such as two containers sharing one save identity.
    virtual void CheckScene(const Scene& scene, const std::string& fileName) {}
    /// Before a new scene is built: drop per-scene settings back to defaults.
    virtual void ResetSettings() {}
    /// After a new scene's behaviours got OnLoad and OnEnable, before any
    /// OnStart (the navigation mesh is built here).
    virtual void OnSceneBuilt() {}
    /// After every object of the old scene got OnDestroy.
    virtual void OnSceneUnloaded() {}
    /// An object of the running scene got its first component that
    /// overrides OnTriggerEnter (see SceneObject::hearsTriggers).
    virtual void TriggerListenerAdded(SceneObject& object) {}

    virtual void BeginFrame() {}       ///< platform events, input flags, UI dispatch
    virtual void AnimatePhysics() {}   ///< in each physics step, after OnPhysicsStep
    virtual void SimulatePhysics() {}  ///< in each physics step, after the step's sequences
    virtual void AnimateFrame() {}     ///< in the frame, after sequences, before OnLateFrame
    virtual void Render() {}           ///< after OnLateFrame
    virtual void EndFrame() {}         ///< after destructions and scene loads

private:
    World& world_;
};

namespace detail {
/// A small number for each type a world is asked about (its systems, its
/// run state), handed out on first use: the world finds them by indexing
/// with it instead of hashing the type's name on every call.
size_t NextTypeSlot();
template <class T>
size_t TypeSlot() {
    static const size_t slot = NextTypeSlot();
    return slot;
}

struct SystemFactory {
    size_t (*slot)();
    int order;  // lower runs first at each call point
    std::function<std::unique_ptr<WorldSystem>(World&)> make;
};
std::vector<SystemFactory>& SystemFactories();
struct SystemRegistrar {
    SystemRegistrar(SystemFactory f) { SystemFactories().push_back(std::move(f)); }
};
}  // namespace detail

}  // namespace engine

#define ENGINE_CONCAT_(a, b) a##b
#define ENGINE_CONCAT(a, b) ENGINE_CONCAT_(a, b)
/// Registers a WorldSystem subclass (constructible from World&) at an order.
#define REGISTER_WORLD_SYSTEM(Type, Order)                                               \
    static ::engine::detail::SystemRegistrar ENGINE_CONCAT(systemRegistrar_, __LINE__) { \
        ::engine::detail::SystemFactory {                                                \
            &::engine::detail::TypeSlot<Type>, (Order), [](::engine::World& w) {         \
                return std::unique_ptr<::engine::WorldSystem>(new Type(w));              \
            }                                                                            \
        }                                                                                \
    }
