#pragma once
// Behaviour: a component with the enabled flag and the lifecycle hooks.
//
// Hooks, in the order the runtime calls them (see World.h for the frame):
//   OnLoad()          once, when the component first exists on an active
//                     object: at scene load for every component before any
//                     OnStart; inside AddComponent for one added at run time;
//                     on first activation for an object that started inactive.
//   OnEnable()        right after OnLoad (when enabled), and whenever enabled
//   OnDisable()       or the object's activity flips.
//   OnStart()         once, before the first physics step or frame the
//                     behaviour takes part in; only while enabled and active.
//   OnPhysicsStep()   every fixed physics step.
//   OnFrame()         once a frame.
//   OnLateFrame()     once a frame, after animation.
//   OnRootMotion()    during an animator's evaluation, on the animator's object;
//                     when one exists the animator does not apply root motion.
//   OnIK(layer)       during the animation IK pass, before the solver.
//   OnTriggerEnter / OnCollisionEnter   after a physics step's simulation.
//   OnBecameVisible / OnBecameInvisible when a renderer enters / leaves every
//                     camera's view.
//   OnDestroy()       when the object or component is removed (only for
//                     behaviours that got OnLoad).
// A disabled behaviour, or one on an inactive object, gets no step, frame,
// late, IK, root-motion or contact calls and no OnStart; nor does one whose
// OnStart has not run yet (it was added during this step or frame), and such
// a behaviour does not keep the animator from applying root motion.
//
// Declare overridden hooks public: the runtime reads which hooks a class
// overrides at compile time and only walks those.

#include <array>
#include <coroutine>
#include <cstring>

#include "engine/core/Component.h"
#include "engine/core/Sequence.h"

namespace engine {

class Collider;
struct Collision;

class Behaviour : public Component {
public:
    Behaviour() = default;
    Behaviour(const Behaviour& o) : Component(o), enabled_(o.enabled_) {}
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    /// Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;
    /// Whether OnStart has run (hooks that come from outside the loop, such
    /// as contacts, wait for it).
    bool started() const { return started_; }
    /// Started, enabled and on an active object: what every hook that
    /// the loop or a world system calls (step, frame, late, root motion, IK,
    /// contacts) waits for, so none reaches a behaviour before its OnStart.
    bool takesPart() const { return started_ && isActiveAndEnabled(); }

    // ---- lifecycle hooks
    virtual void OnLoad() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnStart() {}
    virtual void OnPhysicsStep() {}
    virtual void OnFrame() {}
    virtual void OnLateFrame() {}
    virtual void OnRootMotion() {}
    virtual void OnIK(int layer) {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnCollisionEnter(const Collision& collision) {}
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}
    virtual void OnDestroy() {}

    // ---- delayed and repeating calls: owned by this behaviour, cancelled
    // when it is destroyed, and kept running while it is disabled or its
    // object inactive.
    /// Calls `method` once after `delay` seconds of game time.
    template <class T>
    void CallLater(void (T::*method)(), float delay) {
        ScheduleCall(MakeKey(method), delay, -1.0f);
    }
    /// Calls `method` after `first` seconds and then every `interval` seconds.
    template <class T>
    void CallRepeating(void (T::*method)(), float first, float interval) {
        ScheduleCall(MakeKey(method), first, interval < 0.0f ? 0.0f : interval);
    }
    template <class T>
    void CancelCalls(void (T::*method)()) {
        CancelScheduled(MakeKey(method));
    }
    template <class T>
    bool IsCallPending(void (T::*method)()) const {
        return IsScheduled(MakeKey(method));
    }
    void CancelAllCalls();

    // ---- timed sequences: stop when the object is deactivated or destroyed,
    // keep running while only this behaviour is disabled.
    /// Runs `sequence` at once up to its first wait. Does nothing (and returns
    /// 0) when the object is inactive.
    SequenceId StartSequence(Sequence sequence);
    void StopSequence(SequenceId id);
    void StopAllSequences();

    /// The type-erased form of a member function to call later.
    struct MethodKey {
        std::array<unsigned char, 16> bytes{};
        void (*invoke)(Behaviour&, const MethodKey&) = nullptr;
        bool operator==(const MethodKey& o) const { return invoke == o.invoke && bytes == o.bytes; }
    };

private:
    friend class World;
    friend class SceneObject;

    template <class T>
    static MethodKey MakeKey(void (T::*method)()) {
        static_assert(sizeof(method) <= 16, "member function pointer too large");
        MethodKey key;
        std::memcpy(key.bytes.data(), &method, sizeof(method));
        key.invoke = [](Behaviour& b, const MethodKey& k) {
            void (T::*m)();
            std::memcpy(&m, k.bytes.data(), sizeof(m));
            (static_cast<T&>(b).*m)();
        };
        return key;
    }
    void ScheduleCall(const MethodKey& key, float delay, float interval);
    void CancelScheduled(const MethodKey& key);
    bool IsScheduled(const MethodKey& key) const;

    bool enabled_ = true;
    // Lifecycle state, owned by the runtime.
    bool loaded_ = false;
    bool started_ = false;
    bool enableDelivered_ = false;
    bool pendingStart_ = false;
    std::array<int32_t, 3> slots_{-1, -1, -1};  // index in the per-hook lists
};

namespace detail {
template <class T>
uint32_t HookMaskOf() {
    if constexpr (!std::is_base_of_v<Behaviour, T>) {
        return 0;
    } else {
        uint32_t m = 0;
        if constexpr (!std::is_same_v<decltype(&T::OnPhysicsStep), void (Behaviour::*)()>)
            m |= kHookPhysicsStep;
        if constexpr (!std::is_same_v<decltype(&T::OnFrame), void (Behaviour::*)()>)
            m |= kHookFrame;
        if constexpr (!std::is_same_v<decltype(&T::OnLateFrame), void (Behaviour::*)()>)
            m |= kHookLateFrame;
        if constexpr (!std::is_same_v<decltype(&T::OnRootMotion), void (Behaviour::*)()>)
            m |= kHookRootMotion;
        if constexpr (!std::is_same_v<decltype(&T::OnIK), void (Behaviour::*)(int)>)
            m |= kHookIK;
        if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), void (Behaviour::*)(Collider&)>)
            m |= kHookTriggerEnter;
        if constexpr (!std::is_same_v<decltype(&T::OnCollisionEnter), void (Behaviour::*)(const Collision&)>)
            m |= kHookCollisionEnter;
        return m;
    }
}
}  // namespace detail

}  // namespace engine
