#pragma once
// World: one running game. It owns the scene, time, the random generator,
// the engine systems (physics, navigation, input, ...) and the run's state,
// and drives the frame:
//
//   1. BeginFrame of every world system: platform events, input flags, UI.
//   2. Physics steps (fixed step 0.02 s of game time, at most 8 a frame).
//      Each: pending OnStarts; OnPhysicsStep; systems' AnimatePhysics;
//      sequences waiting for the next physics step; systems'
//      SimulatePhysics (the simulation and its contacts).
//   3. Pending OnStarts; OnFrame; due delayed / repeating calls; sequences
//      waiting for seconds or the next frame; systems' AnimateFrame;
//      OnLateFrame.
//   4. Systems' Render; screenshot requests.
//   5. Due destructions; a requested scene load; systems' EndFrame.

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/ListPool.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/WorldSystem.h"

namespace engine {

struct WorldOptions {
    std::string contentRoot = "content";
    std::string dataDir;  ///< empty: the platform's persistent data folder
    bool headless = true;
    uint32_t seed = 0;
    int screenWidth = 1280;
    int screenHeight = 720;
    float fixedDelta = 0.02f;
};

/// Bad content: a message naming file, object path, component and field.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class World {
public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The world whose frame is running (or the last one made or stepped).
    /// Every call from outside into a world's hooks (AddComponent, SetActive,
    /// SetEnabled, Instantiate, Destroy, StartSequence, scene and template
    /// loading, an animator's Update) makes that world current for its
    /// length and then puts the previous one back, so Time, Random, Physics
    /// and run state read from the world whose components run, whichever
    /// world was stepped last.
    static World& Current();
    static World* CurrentOrNull();
    void MakeCurrent();

    /// Makes a world current until the end of the scope, then restores the
    /// one that was current before (or, if that one is gone by then, the most
    /// recently made world still alive).
    class Scope {
    public:
        explicit Scope(World& w);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        World* previous_;
    };

    const WorldOptions& options() const { return options_; }
    /// Changes the screen's size in pixels (the window was resized or went
    /// full screen); cameras and the interface follow from the next use.
    /// Sizes below one pixel are ignored.
    void SetScreenSize(int width, int height);
    Scene& scene() const { return *scene_; }
    TimeState& time() { return time_; }
    std::mt19937& random() { return random_; }

    // ---- objects
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    /// Copies a template or a live object with all components and values;
    /// references inside the copied hierarchy point into the copy.
    SceneObject& Instantiate(const SceneObject& original, Transform* parent = nullptr);
    SceneObject& Instantiate(const SceneObject& original, const Vec3& position,
                             const Quat& rotation, Transform* parent = nullptr);
    /// Takes effect at the end of the frame in which it is due; asking again
    /// never postpones it. The target's own world does it, whichever world
    /// is asked.
    void Destroy(SceneObject& object, float delay = 0);
    void Destroy(Component& component, float delay = 0);

    // ---- content
    /// Loads scene `buildIndex` of content/build.json now.
    void LoadScene(int buildIndex);
    void LoadSceneFile(const std::string& contentPath);
    void LoadSceneJson(const std::string& text, const std::string& fileName = "<scene>");
    /// Loads at the end of the current frame.
    void RequestSceneLoad(int buildIndex);
    int sceneCountInBuild();
    /// A template object from a content file ("templates/Bullet.json"),
    /// loaded once. It lives outside the scene and never runs.
    SceneObject& Template(const std::string& contentPath);
    /// True while the old scene's objects are being destroyed by a load.
    bool IsUnloadingScene() const { return unloading_; }
    /// True while a scene or copy is being built (no lifecycle calls yet).
    bool IsBuilding() const { return building_ > 0; }

    // ---- the loop
    void StepFrame(float dt);
    void StepFrames(int count, float dt);
    void StepSeconds(float seconds, float dt = 0.02f);

    // ---- systems and run state
    template <class T>
    T& System() {
        T* system = FindSystem<T>();
        if (!system) throw std::logic_error("world system not linked");
        return *system;
    }
    template <class T>
    T* FindSystem() {
        const size_t slot = detail::TypeSlot<T>();
        return slot < systemBySlot_.size() ? static_cast<T*>(systemBySlot_[slot]) : nullptr;
    }
    /// State kept for the whole run: survives scene loads, new for each World.
    template <class T>
    T& RunState() {
        const size_t slot = detail::TypeSlot<T>();
        if (slot >= runState_.size()) runState_.resize(slot + 1);
        auto& state = runState_[slot];
        if (!state)
            state = std::shared_ptr<void>(new T(), [](void* p) { delete static_cast<T*>(p); });
        return *static_cast<T*>(state.get());
    }

    // ---- log
    const std::vector<std::string>& logLines() const { return log_; }
    void AddLogLine(std::string line) { log_.push_back(std::move(line)); }
    void ClearLog() { log_.clear(); }

    /// Set by the game to ask the app to stop.
    bool quitRequested = false;

    // ---- used by the runtime's own parts
    /// Copies `original` into `scene` without lifecycle calls.
    SceneObject& CopyInto(Scene& scene, const SceneObject& original, Transform* parent);
    void ComponentAttached(Component& c);
    void TriggerListenerAdded(SceneObject& o);
    void ActivityChanged(SceneObject& o);
    void BehaviourEnabledChanged(Behaviour& b);
    void ScheduleCall(Behaviour& b, const Behaviour::MethodKey& key, float delay, float interval);
    void CancelCalls(Behaviour& b, const Behaviour::MethodKey* key);
    bool IsCallScheduled(const Behaviour& b, const Behaviour::MethodKey& key) const;
    SequenceId StartSequence(Behaviour& b, Sequence s);
    void StopSequences(Behaviour& b, SequenceId id);  ///< 0: all of b's
    /// Runs `fn` with lifecycle calls held back, then delivers OnLoad to all
    /// new behaviours and OnEnable to the active ones.
    template <class F>
    void Building(F&& fn) {
        Scope scope(*this);
        ++building_;
        try {
            fn();
        } catch (...) {
            --building_;
            throw;
        }
        if (--building_ == 0) FlushBuilt();
    }

private:
    struct HookList {
        std::vector<Behaviour*> items;
        size_t holes = 0;
        int walking = 0;
    };
    struct TimedCall {
        double due;
        uint64_t order;
        Behaviour* owner;
        Behaviour::MethodKey key;
        float interval;  // < 0: once
        bool cancelled = false;
    };
    struct SequenceRecord {
        SequenceId id;
        Behaviour* owner;
        Sequence::Handle handle;
        uint64_t waitFrame = 0;  // frame / step counters when the wait began
        uint64_t waitStep = 0;
        bool stopped = false;
        bool running = false;
    };

    void PhysicsStep();
    void FramePhase();
    void EndOfFrame();
    void RunPendingStarts();
    template <void (Behaviour::*Hook)()>
    void Walk(HookList& list);
    void Compact(HookList& list);
    void RunDueCalls();
    void ResumeSequences(WaitKind kind);
    void Resume(size_t index);
    void PruneSequences();
    void Reconcile(Behaviour& b);
    void ReconcileObject(SceneObject& o);
    void FlushBuilt();
    template <class T>
    void ScheduleDestroy(T& target, float delay);
    void RunDestructions();
    /// Original -> copy, for every object and component of a copied hierarchy.
    using CloneMap = std::vector<std::pair<Object*, Object*>>;
    static SceneObject& CloneTree(Scene& scene, const SceneObject& src, Transform* parent, CloneMap& map);
    void DestroyNow(SceneObject& o);
    /// The first object of the subtree, depth-first, not yet marked destroyed.
    static SceneObject* FirstLiving(SceneObject& o);
    void DestroyComponentNow(Component& c);
    void Forget(Behaviour& b);
    void UnloadScene();
    void InstallScene(std::unique_ptr<Scene> scene);
    std::unique_ptr<Scene> BuildScene(const std::string& text, const std::string& fileName);
    void ApplySettings(const std::string& text, const std::string& fileName);
    std::string ReadContent(const std::string& contentPath) const;
    const std::vector<std::string>& BuildList();

    WorldOptions options_;
    TimeState time_;
    std::mt19937 random_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<Scene> templates_;
    std::unordered_map<std::string, SceneObject*> templateByPath_;
    std::vector<std::unique_ptr<WorldSystem>> systems_;
    std::vector<WorldSystem*> systemBySlot_;  // by detail::TypeSlot, null where none
    std::vector<size_t> systemSlots_;         // each of systems_'s slot
    std::vector<std::shared_ptr<void>> runState_;  // by detail::TypeSlot
    std::vector<std::string> log_;
    std::vector<std::string> buildList_;
    bool buildListRead_ = false;

    HookList hooks_[3];
    std::vector<Behaviour*> pendingStarts_;
    std::vector<Behaviour*> newlyBuilt_;
    std::vector<TimedCall> calls_;     // a min-heap on (due, order)
    std::vector<TimedCall> dueCalls_;  // the calls running this frame
    uint64_t callOrder_ = 0;
    std::vector<SequenceRecord> sequences_;
    SequenceId nextSequenceId_ = 1;
    int sequenceWalk_ = 0;
    size_t deadSequences_ = 0;
    std::vector<Ref<Object>> destroyQueue_;  // scene objects and components
    double nextDestroyDue_ = 0;              // no entry is due before this
    // Working lists of destroying, waking and starting, kept between uses so
    // that bullet marks and blood coming and going do not allocate.
    ListPool<SceneObject*> objectLists_;
    ListPool<Behaviour*> behaviourLists_;
    detail::CloneFixups cloneFixups_;
    CloneMap cloneMap_;
    int requestedScene_ = -1;
    int building_ = 0;
    bool unloading_ = false;
};

/// Short forms that go to the world the target belongs to: the destroyed
/// object's, the parent's, or else the original's (a template or live object
/// of one world is copied into that world).
inline void Destroy(SceneObject& o, float delay = 0) {
    o.world().Destroy(o, delay);
}
inline void Destroy(Component& c, float delay = 0) {
    c.world().Destroy(c, delay);
}
inline SceneObject& Instantiate(const SceneObject& original, Transform* parent = nullptr) {
    return (parent ? parent->world() : original.world()).Instantiate(original, parent);
}
inline SceneObject& Instantiate(const SceneObject& original, const Vec3& position,
                                const Quat& rotation, Transform* parent = nullptr) {
    return (parent ? parent->world() : original.world())
        .Instantiate(original, position, rotation, parent);
}

}  // namespace engine
