/*
 * Pins down the order in which a World calls the hooks of its behaviours, and when objects appear,
 * switch and go. Recorder appends each hook to the shared list g_events, and Take hands over that
 * list and empties it, so an expectation covers just what happened since the last Take. Smaller
 * behaviours cover delayed calls, sequences and objects made or destroyed inside hooks. The times
 * in the tests count on w.Frames advancing 0.02 seconds a frame, which is also the length of a
 * physics step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// One list for all recorders, because the order between different components is what the tests
// compare.
std::vector<std::string> g_events;

/// Writes "<name>.<hook>" for every hook it gets.
class Recorder : public Behaviour {
public:
    explicit Recorder(std::string name = "?") : id(std::move(name)) {}
    std::string id;
    // Lets a test act in the middle of a frame. It runs after the hook has been logged, so
    // whatever it causes appears in the list behind this recorder's own ".frame" entry.
    std::function<void(Recorder&)> onFrame;
    std::function<void(Recorder&)> onStep;

    void OnLoad() override { g_events.push_back(id + ".load"); }
    void OnEnable() override { g_events.push_back(id + ".enable"); }
    void OnDisable() override { g_events.push_back(id + ".disable"); }
    void OnStart() override { g_events.push_back(id + ".start"); }
    void OnPhysicsStep() override {
        g_events.push_back(id + ".step");
        if (onStep) onStep(*this);
    }
    void OnFrame() override {
        g_events.push_back(id + ".frame");
        if (onFrame) onFrame(*this);
    }
    void OnLateFrame() override { g_events.push_back(id + ".late"); }
    void OnDestroy() override { g_events.push_back(id + ".destroy"); }
};

// Passes the name through the constructor because OnLoad can run inside AddComponent; a name set
// afterwards would be too late for the ".load" entry.
Recorder& Add(SceneObject& o, const std::string& id) {
    return o.AddComponent<Recorder>(id);
}

class Lifecycle : public ::testing::Test {
protected:
    // Also drops what the previous test's world may have logged while it was being destroyed,
    // after that test's last Take.
    void SetUp() override { g_events.clear(); }
    std::vector<std::string> Take() { return std::exchange(g_events, {}); }
    TestWorld w;
};

using Events = std::vector<std::string>;

}  // namespace

TEST_F(Lifecycle, RunTimeComponentLoadsAtOnceAndStartsBeforeItsFirstStep) {
    SceneObject& o = w->CreateObject("O");
    Add(o, "a");
    // Both hooks ran inside AddComponent, before any frame. OnStart is left for the first frame,
    // where it comes ahead of the step.
    EXPECT_EQ(Take(), (Events{"a.load", "a.enable"}));
    w.Frames(2);
    EXPECT_EQ(Take(),
              (Events{"a.start", "a.step", "a.frame", "a.late", "a.step", "a.frame", "a.late"}));
}

TEST_F(Lifecycle, InactiveObjectLoadsOnFirstActivationAndDisabledNeverStarts) {
    SceneObject& o = w->CreateObject("O");
    o.SetActive(false);
    // Added to an object that is already inactive, so not even OnLoad runs until the object is
    // switched on.
    Recorder& a = Add(o, "a");
    w.Frames(1);
    EXPECT_TRUE(Take().empty());
    o.SetActive(true);
    EXPECT_EQ(Take(), (Events{"a.load", "a.enable"}));
    // Disabled before any frame has run while it was active, so its OnStart is still owed; it
    // arrives in the first frame after it is enabled again.
    a.SetEnabled(false);
    EXPECT_EQ(Take(), (Events{"a.disable"}));
    w.Frames(2);
    EXPECT_TRUE(Take().empty());  // no start, no step, no frame while disabled
    a.SetEnabled(true);
    w.Frames(1);
    EXPECT_EQ(Take(), (Events{"a.enable", "a.start", "a.step", "a.frame", "a.late"}));
    o.SetActive(false);
    o.SetActive(true);
    w.Frames(1);
    // Switching the object off and on again repeats disable and enable, but neither load nor
    // start, which happen once.
    EXPECT_EQ(Take(), (Events{"a.disable", "a.enable", "a.step", "a.frame", "a.late"}));
}

TEST_F(Lifecycle, ParentActivityReachesChildren) {
    SceneObject& p = w->CreateObject("P");
    SceneObject& c = w->CreateObject("C", &p);
    Add(c, "c");
    Take();
    p.SetActive(false);
    // activeSelf is the child's own switch; activeInHierarchy also takes its parents into account.
    // Switching the parent off changes only the second.
    EXPECT_FALSE(c.activeInHierarchy());
    EXPECT_TRUE(c.activeSelf());
    EXPECT_EQ(Take(), (Events{"c.disable"}));
    // With its own switch off as well, the child stays disabled when the parent comes back, and no
    // hook runs until its own switch is turned on.
    c.SetActive(false);
    p.SetActive(true);
    EXPECT_TRUE(Take().empty());
    c.SetActive(true);
    EXPECT_EQ(Take(), (Events{"c.enable"}));
}

TEST_F(Lifecycle, ChangesDuringTheWalkNeitherSkipNorDoubleCall) {
    SceneObject& o = w->CreateObject("O");
    Recorder& a = Add(o, "a");
    Recorder& b = Add(o, "b");
    Recorder& c = Add(o, "c");
    w.Frames(1);
    Take();
    // a disables b and destroys c's object part; adds d, which joins next pass.
    SceneObject& other = w->CreateObject("Other");
    Add(other, "d");
    Take();
    // Changes the set of components while the World is walking it: b, whose turn is still to come,
    // must be skipped, and e, added during the walk, must wait for the next frame.
    a.onFrame = [&](Recorder&) {
        b.SetEnabled(false);
        Add(other, "e");
        a.onFrame = nullptr;
    };
    // Destroys the component and not its object, so a, on the same object, goes on running in the
    // next frame. c still gets its late hook, since removal waits for the end of the frame.
    c.onFrame = [&](Recorder&) { w->Destroy(c); };
    w.Frames(1);
    Events got = Take();
    // d starts before the step; b's disable and e's load happen inside a's
    // frame; e joins the next pass; c goes at the end of the frame.
    Events expected = {"d.start",   "a.step", "b.step",    "c.step",   "d.step",  "a.frame",
                       "b.disable", "e.load", "e.enable",  "c.frame",  "d.frame", "a.late",
                       "c.late",    "d.late", "c.disable", "c.destroy"};
    EXPECT_EQ(got, expected);
    w.Frames(1);
    // b is missing because it is disabled and c because it is gone; e now gets the start it was
    // owed, ahead of the steps.
    EXPECT_EQ(Take(), (Events{"e.start", "a.step", "d.step", "e.step", "a.frame", "d.frame",
                              "e.frame", "a.late", "d.late", "e.late"}));
}

TEST_F(Lifecycle, DestroyHappensAtEndOfFrameEarliestDueWinsChildrenToo) {
    SceneObject& p = w->CreateObject("P");
    SceneObject& c = w->CreateObject("C", &p);
    Add(p, "p");
    Add(c, "c");
    Ref<SceneObject> pr(&p), cr(&c);
    w.Frames(1);
    Take();
    // One frame has passed, so the time is 0.02 and this falls due at 0.12. The second call would
    // mean 1.02, and the earlier time is kept.
    w->Destroy(p, 0.1f);
    w->Destroy(p, 1.0f);  // asking again never postpones
    w.Frames(4);          // now 0.10; due at 0.12
    EXPECT_TRUE(pr);
    w.Frames(1);
    EXPECT_FALSE(pr);
    EXPECT_FALSE(cr);
    Events got = Take();
    // The steps and frames before it are of no interest here. In the last four entries the
    // disables come before the destroys, with the parent ahead of its child in both.
    Events tail(got.end() - 4, got.end());
    EXPECT_EQ(tail, (Events{"p.disable", "c.disable", "p.destroy", "c.destroy"}));
}

TEST_F(Lifecycle, DestroyedTargetStillWorksUntilEndOfFrame) {
    SceneObject& o = w->CreateObject("O");
    Recorder& a = Add(o, "a");
    Ref<Recorder> ar(&a);
    bool sawIt = false;
    a.onFrame = [&](Recorder& self) {
        w->Destroy(self.sceneObject());
        // Read right after Destroy and in the same hook: the Ref still holds, and it lets go only
        // once the frame has ended.
        sawIt = static_cast<bool>(ar);
    };
    w.Frames(1);
    EXPECT_TRUE(sawIt);
    EXPECT_FALSE(ar);
}

TEST_F(Lifecycle, PhysicsStepsFollowGameTimeWithAtMostEightAFrame) {
    SceneObject& o = w->CreateObject("O");
    Recorder& a = Add(o, "a");
    int steps = 0;
    std::vector<float> stepTimes;
    // Within a step, Time::Now gives the time of that step and Time::Delta the fixed 0.02,
    // whatever the length of the frame that contains it.
    a.onStep = [&](Recorder&) {
        ++steps;
        stepTimes.push_back(Time::Now());
        EXPECT_FLOAT_EQ(Time::Delta(), 0.02f);
    };
    w->StepFrame(0.05f);  // 2 steps (0.02, 0.04), remainder carried
    EXPECT_EQ(steps, 2);
    w->StepFrame(0.01f);  // reaches 0.06
    EXPECT_EQ(steps, 3);
    EXPECT_NEAR(stepTimes.back(), 0.06f, 1e-5f);
    w->StepFrame(1.0f);  // a long frame: clamped to 8 steps
    EXPECT_EQ(steps, 11);
    Time::SetScale(0.5f);
    // Exactly one step, so the rest of the one-second frame was dropped at the clamp; had it been
    // carried over, more steps would follow here.
    w->StepFrame(0.04f);  // 0.02 game seconds
    EXPECT_EQ(steps, 12);
    Time::SetScale(0.0f);
    // At scale 0 no game time passes, so no step runs and the physics time stays at that of the
    // last step.
    w->StepFrame(0.1f);
    EXPECT_EQ(steps, 12);
    EXPECT_FLOAT_EQ(Time::PhysicsTime(), stepTimes.back());
}

namespace {
class Caller : public Behaviour {
public:
    int once = 0, repeated = 0;
    void Once() { ++once; }
    void Repeat() { ++repeated; }
};
}  // namespace

TEST_F(Lifecycle, DelayedCallsKeepRunningWhileInactiveAndStopOnDestroy) {
    SceneObject& o = w->CreateObject("O");
    Caller& c = o.AddComponent<Caller>();
    c.CallLater(&Caller::Once, 0.1f);
    // The first call is due at once and then one follows every 0.1 seconds. The fifth would come
    // at 0.4, past the 0.35 stepped below.
    c.CallRepeating(&Caller::Repeat, 0.0f, 0.1f);
    EXPECT_TRUE(c.IsCallPending(&Caller::Once));
    o.SetActive(false);
    c.SetEnabled(false);
    w->StepSeconds(0.35f);
    EXPECT_EQ(c.once, 1);
    EXPECT_EQ(c.repeated, 4);  // 0, 0.1, 0.2, 0.3
    EXPECT_FALSE(c.IsCallPending(&Caller::Once));
    c.CancelCalls(&Caller::Repeat);
    w->StepSeconds(0.2f);
    EXPECT_EQ(c.repeated, 4);
    c.CallRepeating(&Caller::Repeat, 0.0f, 0.1f);
    w->Destroy(o);
    w->StepSeconds(0.2f);  // destroyed at the end of the first frame: one more call at most
    EXPECT_TRUE(w->scene().objectCount() == 0);
}

namespace {
// Logs a word after each wait, so the last entry shows how far the sequence has got.
class Sequencer : public Behaviour {
public:
    std::vector<std::string> log;
    Sequence Run() {
        log.push_back("begin");
        co_await NextFrame();
        log.push_back("frame");
        co_await NextPhysicsStep();
        log.push_back("step");
        co_await Seconds(0.1f);
        log.push_back("seconds");
    }
    // Does not end by itself, so a growing log means that it is still running and a constant one
    // that something stopped it.
    Sequence Forever() {
        for (;;) {
            log.push_back("tick");
            co_await NextFrame();
        }
    }
};
}  // namespace

TEST_F(Lifecycle, SequencesWaitAndStopWhenTheObjectIsDeactivated) {
    SceneObject& o = w->CreateObject("O");
    Sequencer& s = o.AddComponent<Sequencer>();
    s.StartSequence(s.Run());
    // StartSequence runs the body up to its first wait, so "begin" is there before any frame.
    EXPECT_EQ(s.log, (std::vector<std::string>{"begin"}));
    w.Frames(1);
    EXPECT_EQ(s.log.back(), "frame");
    w.Frames(1);
    EXPECT_EQ(s.log.back(), "step");
    // The wait of 0.1 seconds began in the step at 0.04 and ends at 0.14. Four more frames reach
    // only 0.12, and the fifth completes it.
    w.Frames(4);
    EXPECT_EQ(s.log.back(), "step");
    w.Frames(1);
    EXPECT_EQ(s.log.back(), "seconds");

    s.log.clear();
    s.StartSequence(s.Forever());
    s.SetEnabled(false);  // a disabled behaviour keeps its sequences
    w.Frames(2);
    // One tick from StartSequence itself and one for each of the two frames.
    EXPECT_EQ(s.log.size(), 3u);
    o.SetActive(false);
    w.Frames(2);
    EXPECT_EQ(s.log.size(), 3u);
    o.SetActive(true);
    w.Frames(2);
    EXPECT_EQ(s.log.size(), 3u);  // stopped, not paused
    // A sequence that was started yields a nonzero value; 0 means that it was refused, as on the
    // inactive object below.
    EXPECT_EQ(s.StartSequence(s.Forever()) != 0, true);
    o.SetActive(false);
    EXPECT_EQ(s.StartSequence(s.Forever()), 0u);  // nothing starts on an inactive object
}

namespace {
/// Makes things from its OnDestroy: a component on its own dying object, a
/// child under it and a new object at the root.
class Spawner : public Behaviour {
public:
    void OnDestroy() override {
        sceneObject().AddComponent<Recorder>("late");
        world().CreateObject("Orphan", &sceneObject()).AddComponent<Recorder>("orphan");
        world().CreateObject("Survivor").AddComponent<Recorder>("survivor");
    }
};
class SelfDestroyOnLoad : public Behaviour {
public:
    void OnLoad() override { world().Destroy(sceneObject()); }
    void OnStart() override { g_events.push_back("doomed.start"); }
};
// Registered because a scene names it by type in the JSON below; Spawner and Recorder are added
// from C++ and have no need of it.
REGISTER_COMPONENT(SelfDestroyOnLoad);
}  // namespace

TEST_F(Lifecycle, ThingsMadeWhileDyingNeitherRunNorOutliveTheirParent) {
    SceneObject& o = w->CreateObject("O");
    o.AddComponent<Spawner>();
    w.Frames(1);
    w->Destroy(o);
    // The object dies at the end of the first of these frames, and its OnDestroy makes Survivor,
    // which is left with two frames to run. Hence the count of 2 below.
    w.Frames(3);
    EXPECT_EQ(w->scene().Find("/O"), nullptr);
    EXPECT_EQ(w->scene().Find("Orphan"), nullptr);
    ASSERT_NE(w->scene().Find("Survivor"), nullptr);
    Events got = Take();
    EXPECT_EQ(std::count(got.begin(), got.end(), "late.frame"), 0);
    EXPECT_EQ(std::count(got.begin(), got.end(), "orphan.frame"), 0);
    EXPECT_EQ(std::count(got.begin(), got.end(), "survivor.frame"), 2);

    // The same while a scene load takes everything down.
    w->Destroy(*w->scene().Find("Survivor"));
    w->CreateObject("O2").AddComponent<Spawner>();
    w.Frames(1);
    // O2 is alive when the load begins, so its OnDestroy runs during the teardown. The Survivor
    // made there must go as well, although it sits at the root: it belongs to the old scene, and
    // the count ends at 0.
    w->LoadSceneJson(R"({"objects": []})");
    w.Frames(2);
    EXPECT_EQ(w->scene().objectCount(), 0u);
}

TEST_F(Lifecycle, WhatASceneDestroysWhileLoadingNeverStarts) {
    w->LoadSceneJson(
        R"({"objects": [{"name": "Doomed", "components": [{"type": "SelfDestroyOnLoad"}]}]})");
    // Gone as soon as the load returns, without a frame in between, so there is no moment at which
    // OnStart could run.
    EXPECT_EQ(w->scene().Find("Doomed"), nullptr);
    w.Frames(2);
    EXPECT_TRUE(std::find(g_events.begin(), g_events.end(), "doomed.start") == g_events.end());
}

TEST_F(Lifecycle, CopyPlacedUnderItsOriginalCopiesOnlyWhatWasThere) {
    SceneObject& a = w->CreateObject("A");
    w->CreateObject("Child", &a);
    // The copy becomes a child of the object being copied. If the children were read after it was
    // attached, it would find itself among them; it has only Child, while A now has Child and the
    // copy.
    SceneObject& copy = w->Instantiate(a, &a.transform());
    EXPECT_EQ(copy.transform().childCount(), 1);
    EXPECT_EQ(a.transform().childCount(), 2);
}

// A plain TEST, because the Lifecycle fixture holds a world of its own that would still be there
// after both of these are gone.
TEST(WorldLifetime, DestroyingWorldsInAnyOrderLeavesNoDeadCurrentWorld) {
    auto a = std::make_unique<World>();
    auto b = std::make_unique<World>();
    // The older world goes first while b, created later, is the current one, and it must leave
    // that setting alone. Only when b goes does the current world become null.
    a.reset();
    EXPECT_EQ(World::CurrentOrNull(), b.get());
    b.reset();
    EXPECT_EQ(World::CurrentOrNull(), nullptr);
}
