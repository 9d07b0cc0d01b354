#include "engine/core/World.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

namespace {

thread_local World* g_current = nullptr;

/// Every world alive on this thread, in the order they were made.
std::vector<World*>& LiveWorlds() {
    thread_local std::vector<World*> worlds;
    return worlds;
}

/// `w` if it is still alive, else the most recently made world that is.
World* AliveOrLatest(World* w) {
    const auto& live = LiveWorlds();
    if (w && std::find(live.begin(), live.end(), w) != live.end()) return w;
    return live.empty() ? nullptr : live.back();
}

constexpr int kHookIndex[3] = {0, 1, 2};  // physics step, frame, late frame
constexpr int kMaxStepsPerFrame = 8;
// Times are sums of float steps; compare them with a tolerance far below
// any frame length.
constexpr double kTimeEpsilon = 1e-6;
constexpr double kNever = std::numeric_limits<double>::infinity();

bool CallAfter(const auto& a, const auto& b) {
    return a.due != b.due ? a.due > b.due : a.order > b.order;
}

/// Counts a walk over a list so removals during it leave holes instead of
/// shifting what the walk has not reached yet.
struct WalkGuard {
    int& depth;
    explicit WalkGuard(int& d) : depth(d) { ++depth; }
    ~WalkGuard() { --depth; }
};

}  // namespace

namespace detail {
size_t NextTypeSlot() {
    static std::atomic<size_t> next{0};
    return next++;
}

std::vector<SystemFactory>& SystemFactories() {
    static std::vector<SystemFactory> factories;
    return factories;
}
}  // namespace detail

// ------------------------------------------------------------------ set-up

World::World(WorldOptions options) : options_(std::move(options)), random_(options_.seed) {
    LiveWorlds().push_back(this);
    g_current = this;
    time_.fixedDelta = options_.fixedDelta;
    scene_ = std::make_unique<Scene>(*this, true, "Empty");
    templates_ = std::make_unique<Scene>(*this, false, "Templates");
    auto factories = detail::SystemFactories();
    std::stable_sort(factories.begin(), factories.end(),
                     [](const auto& a, const auto& b) { return a.order < b.order; });
    for (auto& f : factories) {
        systems_.push_back(f.make(*this));
        const size_t slot = f.slot();
        if (slot >= systemBySlot_.size()) systemBySlot_.resize(slot + 1, nullptr);
        systemBySlot_[slot] = systems_.back().get();
        systemSlots_.push_back(slot);
    }
}

World::~World() {
    World* previous = g_current;
    g_current = this;
    UnloadScene();
    templates_.reset();
    for (auto& s : sequences_)
        if (s.handle) s.handle.destroy();
    sequences_.clear();
    // Last made, first gone; a system's destructor never finds a dead one.
    while (!systems_.empty()) {
        systemBySlot_[systemSlots_.back()] = nullptr;
        systemSlots_.pop_back();
        systems_.pop_back();
    }
    // The world that was current stays so; if that was this one, the most
    // recently made one still alive takes over.
    std::erase(LiveWorlds(), this);
    g_current = AliveOrLatest(previous);
}

World& World::Current() {
    if (!g_current) throw std::logic_error("no world is running");
    return *g_current;
}
World* World::CurrentOrNull() {
    return g_current;
}
void World::MakeCurrent() {
    g_current = this;
}

World::Scope::Scope(World& w) : previous_(g_current) {
    g_current = &w;
}
World::Scope::~Scope() {
    // The current world is always a live one (a world going away hands the
    // part on), so a scope entered from the world it names, which is nearly
    // every one, needs no search.
    g_current = previous_ == g_current ? previous_ : AliveOrLatest(previous_);
}

// ------------------------------------------------------------------ objects

SceneObject& World::CreateObject(std::string name, SceneObject* parent) {
    return scene_->CreateObject(std::move(name), parent ? &parent->transform() : nullptr);
}

SceneObject& World::CloneTree(Scene& scene, const SceneObject& src, Transform* parent, CloneMap& map) {
    // Only the children there are before the copy: a copy placed under the
    // original joins the end of the list and must not copy itself.
    const size_t childCount = src.transform().children().size();
    SceneObject& dst = scene.CreateObject(src.name(), parent);
    dst.SetTag(src.tag());
    dst.SetLayer(src.layer());
    dst.SetActive(src.activeSelf());
    const Transform& st = src.transform();
    Transform& dt = dst.transform();
    dt.SetLocalPosition(st.localPosition());
    dt.SetLocalRotation(st.localRotation());
    dt.SetLocalScale(st.localScale());
    map.emplace_back(const_cast<SceneObject*>(&src), &dst);
    map.emplace_back(const_cast<Transform*>(&st), &dt);
    const auto& comps = src.components();
    dst.components_.reserve(comps.size());
    for (size_t i = 1; i < comps.size(); ++i) {
        const Component& c = *comps[i];
        auto copy = c.componentClass().clone(c);
        if (!copy)
            throw std::logic_error(std::string("component cannot be copied: ") +
                                   c.componentClass().cppName);
        map.emplace_back(const_cast<Component*>(&c), copy.get());
        dst.AddComponent(std::move(copy), c.componentClass());
    }
    for (size_t i = 0; i < childCount; ++i) CloneTree(scene, st.children()[i]->sceneObject(), &dt, map);
    return dst;
}

SceneObject& World::CopyInto(Scene& scene, const SceneObject& original, Transform* parent) {
    // Copying runs no hooks, so it never nests: one set of lists serves
    // every copy and keeps its room (a shot copies marks and blood).
    detail::CloneFixups& fixups = cloneFixups_;
    fixups.refs.clear();
    struct Scope {
        explicit Scope(detail::CloneFixups* f) { detail::ActiveCloneFixups() = f; }
        ~Scope() { detail::ActiveCloneFixups() = nullptr; }
    } scope(&fixups);
    CloneMap& map = cloneMap_;
    map.clear();
    SceneObject& copy = CloneTree(scene, original, parent, map);
    if (!parent) {
        copy.transform().SetPosition(original.transform().position());
        copy.transform().SetRotation(original.transform().rotation());
        copy.transform().SetLocalScale(original.transform().lossyScale());
    }
    // References into the copied hierarchy now point into the copy.
    const std::less<Object*> before;
    std::sort(map.begin(), map.end(), [&](const auto& a, const auto& b) { return before(a.first, b.first); });
    for (detail::RefBase* ref : fixups.refs) {
        Object* target = ref->object();
        auto it = std::lower_bound(map.begin(), map.end(), target,
                                   [&](const auto& entry, Object* key) { return before(entry.first, key); });
        if (it != map.end() && it->first == target) ref->Retarget(it->second);
    }
    fixups.refs.clear();
    return copy;
}

SceneObject& World::Instantiate(const SceneObject& original, Transform* parent) {
    if (parent && &parent->world() != this) return parent->world().Instantiate(original, parent);
    SceneObject* result = nullptr;
    Building([&] { result = &CopyInto(*scene_, original, parent); });
    return *result;
}

SceneObject& World::Instantiate(const SceneObject& original, const Vec3& position,
                                const Quat& rotation, Transform* parent) {
    SceneObject* result = nullptr;
    // Place the copy before its OnLoad runs, so it wakes where it belongs.
    Building([&] {
        result = &Instantiate(original, parent);
        result->transform().SetPositionAndRotation(position, rotation);
    });
    return *result;
}

template <class T>
void World::ScheduleDestroy(T& target, float delay) {
    double due = time_.now + std::max(0.0f, delay);
    if (target.destroyScheduled_) {
        target.destroyDue_ = std::min(target.destroyDue_, due);
        nextDestroyDue_ = std::min(nextDestroyDue_, due);
        return;
    }
    target.destroyScheduled_ = true;
    target.destroyDue_ = due;
    destroyQueue_.emplace_back(&target);
    nextDestroyDue_ = std::min(nextDestroyDue_, due);
}

void World::Destroy(SceneObject& o, float delay) {
    // Due times and the end of frame that does it are the target world's.
    if (&o.world() != this) return o.world().Destroy(o, delay);
    if (o.destroyed_ || !o.scene().live()) return;
    ScheduleDestroy(o, delay);
}

void World::Destroy(Component& c, float delay) {
    if (c.owner_ && &c.world() != this) return c.world().Destroy(c, delay);
    if (c.destroyed_ || !c.owner_ || !c.owner_->scene().live()) return;
    if (&c == &c.owner_->transform()) {
        LogError("a transform cannot be destroyed; destroy its object");
        return;
    }
    ScheduleDestroy(c, delay);
}

// ------------------------------------------------------------------ lifecycle

void World::ComponentAttached(Component& c) {
    auto* b = ComponentCast<Behaviour>(&c);
    // A component added to an object that is being destroyed goes with it
    // and never runs.
    if (!b || c.owner_->destroyed_) return;
    Scope scope(*this);
    uint32_t hooks = c.componentClass().hooks;
    for (int i = 0; i < 3; ++i) {
        if (!(hooks & (1u << i))) continue;
        b->slots_[i] = static_cast<int32_t>(hooks_[i].items.size());
        hooks_[i].items.push_back(b);
    }
    if (building_ > 0)
        newlyBuilt_.push_back(b);
    else
        Reconcile(*b);
}

void World::TriggerListenerAdded(SceneObject& o) {
    for (auto& s : systems_) s->TriggerListenerAdded(o);
}

void World::Reconcile(Behaviour& b) {
    if (b.destroyed_ || !b.owner_ || b.owner_->destroyed_) return;
    if (!b.loaded_ && b.owner_->activeInHierarchy()) {
        b.loaded_ = true;
        b.OnLoad();
        if (b.destroyed_ || b.owner_->destroyed_) return;
    }
    bool on = b.loaded_ && b.isActiveAndEnabled();
    if (on && !b.enableDelivered_) {
        b.enableDelivered_ = true;
        if (!b.started_ && !b.pendingStart_) {
            b.pendingStart_ = true;
            pendingStarts_.push_back(&b);
        }
        b.OnEnable();
    } else if (!on && b.enableDelivered_) {
        b.enableDelivered_ = false;
        b.OnDisable();
    }
}

void World::ReconcileObject(SceneObject& o) {
    // By index: a hook may add components to this very object.
    for (size_t i = 1; i < o.components_.size(); ++i)
        if (auto* b = ComponentCast<Behaviour>(o.components_[i].get())) Reconcile(*b);
}

void World::ActivityChanged(SceneObject& o) {
    Scope scope(*this);
    if (!o.activeInHierarchy()) {
        for (size_t i = 1; i < o.components_.size(); ++i)
            if (auto* b = ComponentCast<Behaviour>(o.components_[i].get())) StopSequences(*b, 0);
    }
    if (building_ > 0) return;
    ReconcileObject(o);
}

void World::BehaviourEnabledChanged(Behaviour& b) {
    if (building_ > 0) return;
    Scope scope(*this);
    Reconcile(b);
}

void World::FlushBuilt() {
    ListPool<Behaviour*>::Loan builtList(behaviourLists_);
    std::vector<Behaviour*>& built = *builtList;
    built.swap(newlyBuilt_);
    // Every new component wakes (OnLoad) before any of them is enabled, so
    // OnEnable may rely on what the others set up.
    for (Behaviour* b : built) {
        if (!b || b->destroyed_ || b->loaded_ || !b->owner_->activeInHierarchy()) continue;
        b->loaded_ = true;
        b->OnLoad();
    }
    for (Behaviour* b : built)
        if (b) Reconcile(*b);
}

void World::RunPendingStarts() {
    while (!pendingStarts_.empty()) {
        ListPool<Behaviour*>::Loan batchList(behaviourLists_);
        std::vector<Behaviour*>& batch = *batchList;
        batch.swap(pendingStarts_);
        for (Behaviour* b : batch) {
            if (!b || !b->pendingStart_) continue;
            b->pendingStart_ = false;
            if (b->started_ || !b->isActiveAndEnabled()) continue;
            b->started_ = true;
            b->OnStart();
        }
    }
}

template <void (Behaviour::*Hook)()>
void World::Walk(HookList& list) {
    {
        WalkGuard guard(list.walking);
        // Components added during the walk join the next pass.
        const size_t n = list.items.size();
        for (size_t i = 0; i < n; ++i) {
            Behaviour* b = list.items[i];
            if (!b || !b->takesPart()) continue;
            (b->*Hook)();
        }
    }
    if (list.walking == 0 && list.holes > 0) Compact(list);
}

void World::Compact(HookList& list) {
    int index = static_cast<int>(&list - hooks_);
    size_t out = 0;
    for (Behaviour* b : list.items) {
        if (!b) continue;
        b->slots_[index] = static_cast<int32_t>(out);
        list.items[out++] = b;
    }
    list.items.resize(out);
    list.holes = 0;
}

void World::Forget(Behaviour& b) {
    for (int i = 0; i < 3; ++i) {
        if (b.slots_[i] < 0) continue;
        hooks_[i].items[b.slots_[i]] = nullptr;
        ++hooks_[i].holes;
        b.slots_[i] = -1;
    }
    if (b.pendingStart_) std::erase(pendingStarts_, &b);
    std::erase(newlyBuilt_, &b);
    CancelCalls(b, nullptr);
    StopSequences(b, 0);
}

// ------------------------------------------------------------------ destruction

void World::RunDestructions() {
    // Most frames nothing is due: then the queue (every bullet mark on its
    // timer) is not walked at all.
    if (nextDestroyDue_ > time_.frameTime + kTimeEpsilon) return;
    // Destroying may ask for more destructions (OnDestroy hooks); those that
    // are already due happen in the same pass. The last pass destroys
    // nothing, so it sees every entry and finds the next due time.
    bool any = true;
    while (any) {
        any = false;
        nextDestroyDue_ = kNever;
        for (size_t i = 0; i < destroyQueue_.size();) {
            Object* target = destroyQueue_[i].get();
            if (!target) {
                destroyQueue_[i] = std::move(destroyQueue_.back());
                destroyQueue_.pop_back();
                continue;
            }
            auto* o = dynamic_cast<SceneObject*>(target);
            auto* c = o ? nullptr : static_cast<Component*>(target);
            double due = o ? o->destroyDue_ : c->destroyDue_;
            if (due > time_.frameTime + kTimeEpsilon) {
                nextDestroyDue_ = std::min(nextDestroyDue_, due);
                ++i;
                continue;
            }
            destroyQueue_[i] = std::move(destroyQueue_.back());
            destroyQueue_.pop_back();
            if (o)
                DestroyNow(*o);
            else
                DestroyComponentNow(*c);
            any = true;
        }
    }
}

namespace {
void CollectSubtree(SceneObject& o, std::vector<SceneObject*>& out) {
    out.push_back(&o);
    for (Transform* c : o.transform().children()) CollectSubtree(c->sceneObject(), out);
}
}  // namespace

SceneObject* World::FirstLiving(SceneObject& o) {
    if (!o.destroyed_) return &o;
    for (Transform* c : o.transform().children())
        if (SceneObject* living = FirstLiving(c->sceneObject())) return living;
    return nullptr;
}

void World::DestroyNow(SceneObject& root) {
    if (root.destroyed_) return;
    ListPool<SceneObject*>::Loan dyingList(objectLists_);
    ListPool<Behaviour*>::Loan behaviourList(behaviourLists_);
    std::vector<SceneObject*>& dying = *dyingList;
    std::vector<Behaviour*>& behaviours = *behaviourList;
    CollectSubtree(root, dying);
    for (SceneObject* o : dying) o->destroyed_ = true;
    for (SceneObject* o : dying)
        for (size_t i = 1; i < o->components_.size(); ++i)
            if (auto* b = ComponentCast<Behaviour>(o->components_[i].get()))
                behaviours.push_back(b);
    for (Behaviour* b : behaviours) {
        if (!b->enableDelivered_) continue;
        b->enableDelivered_ = false;
        b->OnDisable();
    }
    for (Behaviour* b : behaviours) {
        b->destroyed_ = true;
        if (b->loaded_) b->OnDestroy();
        Forget(*b);
    }
    // Children made under a dying object by those hooks die with it (one at
    // a time: destroying one frees its own subtree).
    while (SceneObject* born = FirstLiving(root)) DestroyNow(*born);
    root.transform().DetachFromParent();
    // Free children before parents; each transform unlinks itself.
    for (auto it = dying.rbegin(); it != dying.rend(); ++it) (*it)->scene().Remove(**it);
}

void World::DestroyComponentNow(Component& c) {
    if (c.destroyed_ || !c.owner_ || c.owner_->destroyed_) return;
    c.destroyed_ = true;
    if (auto* b = ComponentCast<Behaviour>(&c)) {
        if (b->enableDelivered_) {
            b->enableDelivered_ = false;
            b->OnDisable();
        }
        if (b->loaded_) b->OnDestroy();
        Forget(*b);
    }
    if (c.class_->hooks & kHookTriggerEnter) --c.owner_->triggerListeners_;
    auto& comps = c.owner_->components_;
    auto it = std::find_if(comps.begin(), comps.end(), [&](auto& p) { return p.get() == &c; });
    if (it != comps.end()) comps.erase(it);
}

void World::UnloadScene() {
    unloading_ = true;
    // OnDestroy hooks may make new objects; they go too.
    for (auto roots = scene_->RootObjects(); !roots.empty(); roots = scene_->RootObjects())
        for (SceneObject* root : roots) DestroyNow(*root);
    destroyQueue_.clear();
    scene_->Compact();
    for (auto& s : systems_) s->OnSceneUnloaded();
    unloading_ = false;
}

void World::InstallScene(std::unique_ptr<Scene> fresh) {
    // The fresh scene was built offline; it goes live here and every one of
    // its components gets OnLoad before any OnEnable and OnStart.
    scene_ = std::move(fresh);
    scene_->live_ = true;
    Building([&] {
        scene_->ForEachObject([&](SceneObject& o) {
            for (size_t i = 1; i < o.components_.size(); ++i) ComponentAttached(*o.components_[i]);
        });
    });
    for (auto& s : systems_) s->OnSceneBuilt();
}

// ------------------------------------------------------------------ calls

void World::ScheduleCall(Behaviour& b, const Behaviour::MethodKey& key, float delay,
                         float interval) {
    calls_.push_back(TimedCall{time_.now + std::max(0.0f, delay), callOrder_++, &b, key, interval});
    std::push_heap(calls_.begin(), calls_.end(), [](auto& a, auto& c) { return CallAfter(a, c); });
}

void World::CancelCalls(Behaviour& b, const Behaviour::MethodKey* key) {
    for (auto& c : calls_)
        if (c.owner == &b && (!key || c.key == *key)) c.cancelled = true;
    for (auto& c : dueCalls_)
        if (c.owner == &b && (!key || c.key == *key)) c.cancelled = true;
}

bool World::IsCallScheduled(const Behaviour& b, const Behaviour::MethodKey& key) const {
    auto match = [&](const TimedCall& c) { return c.owner == &b && c.key == key && !c.cancelled; };
    return std::any_of(calls_.begin(), calls_.end(), match) ||
           std::any_of(dueCalls_.begin(), dueCalls_.end(),
                       [&](const TimedCall& c) { return match(c) && c.interval >= 0; });
}

void World::RunDueCalls() {
    auto after = [](auto& a, auto& c) { return CallAfter(a, c); };
    dueCalls_.clear();
    while (!calls_.empty() && calls_.front().due <= time_.now + kTimeEpsilon) {
        std::pop_heap(calls_.begin(), calls_.end(), after);
        if (!calls_.back().cancelled) dueCalls_.push_back(calls_.back());
        calls_.pop_back();
    }
    // Each due call runs once this frame; a repeating one is due again one
    // interval after the time it was due.
    for (size_t i = 0; i < dueCalls_.size(); ++i) {
        if (dueCalls_[i].cancelled) continue;
        TimedCall call = dueCalls_[i];
        call.key.invoke(*call.owner, call.key);
        if (call.interval < 0 || dueCalls_[i].cancelled) continue;
        call.due = std::max(call.due + call.interval, time_.now + 1e-6);
        call.order = callOrder_++;
        calls_.push_back(call);
        std::push_heap(calls_.begin(), calls_.end(), after);
    }
    dueCalls_.clear();
}

// ------------------------------------------------------------------ sequences

SequenceId World::StartSequence(Behaviour& b, Sequence s) {
    if (!b.owner_ || !b.owner_->activeInHierarchy() || b.destroyed_) return 0;
    Sequence::Handle h = s.Release();
    if (!h) return 0;
    Scope scope(*this);
    SequenceId id = nextSequenceId_++;
    sequences_.push_back(SequenceRecord{id, &b, h});
    Resume(sequences_.size() - 1);
    return id;
}

void World::Resume(size_t index) {
    Sequence::Handle h = sequences_[index].handle;
    sequences_[index].running = true;
    {
        WalkGuard guard(sequenceWalk_);
        h.resume();
    }
    // The list may have grown while the coroutine ran; the index still holds.
    SequenceRecord& r = sequences_[index];
    r.running = false;
    r.waitFrame = time_.inPhysicsStep ? time_.frameCount - 1 : time_.frameCount;
    r.waitStep = time_.stepCount;
    if (r.stopped || h.done()) {
        std::exception_ptr error = h.promise().error;
        h.destroy();
        r.handle = {};
        r.owner = nullptr;
        ++deadSequences_;
        if (error) std::rethrow_exception(error);
    }
}

void World::ResumeSequences(WaitKind kind) {
    {
        WalkGuard guard(sequenceWalk_);
        const size_t n = sequences_.size();
        for (size_t i = 0; i < n; ++i) {
            SequenceRecord& r = sequences_[i];
            if (!r.handle || r.stopped) continue;
            const auto& p = r.handle.promise();
            bool due = false;
            if (kind == WaitKind::NextPhysicsStep)
                due = p.wait == WaitKind::NextPhysicsStep && time_.stepCount > r.waitStep;
            else if (p.wait == WaitKind::NextFrame)
                due = time_.frameCount > r.waitFrame;
            else if (p.wait == WaitKind::Seconds)
                due = time_.frameCount > r.waitFrame && p.due <= time_.now + kTimeEpsilon;
            if (due) Resume(i);
        }
    }
    PruneSequences();
}

void World::PruneSequences() {
    if (sequenceWalk_ > 0 || deadSequences_ == 0) return;
    std::erase_if(sequences_, [](const SequenceRecord& r) { return !r.handle; });
    deadSequences_ = 0;
}

void World::StopSequences(Behaviour& b, SequenceId id) {
    for (auto& r : sequences_) {
        if (r.owner != &b || !r.handle || (id != 0 && r.id != id)) continue;
        if (r.running) {
            r.stopped = true;  // freed when it returns control
            continue;
        }
        r.handle.destroy();
        r.handle = {};
        r.owner = nullptr;
        ++deadSequences_;
    }
}

void World::SetScreenSize(int width, int height) {
    if (width < 1 || height < 1) return;
    options_.screenWidth = width;
    options_.screenHeight = height;
}

// ------------------------------------------------------------------ the loop

void World::StepFrames(int count, float dt) {
    for (int i = 0; i < count; ++i) StepFrame(dt);
}

void World::StepSeconds(float seconds, float dt) {
    if (dt <= 0) return;
    int frames = static_cast<int>(std::ceil(seconds / dt - 1e-6));
    StepFrames(frames, dt);
}

void World::StepFrame(float dt) {
    MakeCurrent();
    dt = std::max(0.0f, dt);
    ++time_.frameCount;
    time_.unscaledDelta = dt;
    time_.unscaledTime += dt;
    // A long frame is cut to what eight physics steps cover, so the game slows
    // down instead of spiralling.
    const float scale = time_.holds > 0 ? 0.0f : time_.scale;
    float gameDelta = std::min(dt * scale, time_.fixedDelta * kMaxStepsPerFrame);
    double target = time_.frameTime + gameDelta;

    time_.now = time_.frameTime;
    time_.delta = gameDelta;
    for (auto& s : systems_) s->BeginFrame();

    int steps = 0;
    while (steps < kMaxStepsPerFrame &&
           time_.physicsTime + time_.fixedDelta <= target + kTimeEpsilon) {
        PhysicsStep();
        ++steps;
    }

    time_.frameTime = target;
    time_.frameDelta = gameDelta;
    time_.now = target;
    time_.delta = gameDelta;
    FramePhase();
    EndOfFrame();
}

void World::PhysicsStep() {
    time_.inPhysicsStep = true;
    time_.physicsTime += time_.fixedDelta;
    time_.now = time_.physicsTime;
    time_.delta = time_.fixedDelta;
    ++time_.stepCount;
    RunPendingStarts();
    Walk<&Behaviour::OnPhysicsStep>(hooks_[kHookIndex[0]]);
    for (auto& s : systems_) s->AnimatePhysics();
    ResumeSequences(WaitKind::NextPhysicsStep);
    for (auto& s : systems_) s->SimulatePhysics();
    time_.inPhysicsStep = false;
}

void World::FramePhase() {
    RunPendingStarts();
    Walk<&Behaviour::OnFrame>(hooks_[kHookIndex[1]]);
    RunDueCalls();
    ResumeSequences(WaitKind::NextFrame);
    for (auto& s : systems_) s->AnimateFrame();
    Walk<&Behaviour::OnLateFrame>(hooks_[kHookIndex[2]]);
    for (auto& s : systems_) s->Render();
}

void World::EndOfFrame() {
    RunDestructions();
    scene_->Compact();
    if (requestedScene_ >= 0) {
        int index = requestedScene_;
        requestedScene_ = -1;
        LoadScene(index);
    }
    for (auto& s : systems_) s->EndFrame();
}

void World::RequestSceneLoad(int buildIndex) {
    requestedScene_ = buildIndex;
}

}  // namespace engine
