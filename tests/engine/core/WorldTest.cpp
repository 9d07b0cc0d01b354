/*
 * Exercises the world as the owner of scenes, components, random numbers and run state. Lookup
 * tests build small hierarchies and check which objects and components are found, and in what
 * order. Other tests place two worlds side by side or one after the other, because free functions
 * such as Random::Value work on whichever world is current. That makes the order in which worlds
 * are constructed and destroyed part of each such test.
 */
#include <gtest/gtest.h>

#include "engine/core/Camera.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "tests/support/TestWorld.h"

#include <functional>

using namespace engine;
using testing_support::TestWorld;

namespace {
// Two related empty types let the lookups be tested for matches through a base class.
class Marker : public Behaviour {};
class SpecialMarker : public Marker {};
struct Counter {
    int value = 0;
};
}  // namespace

TEST(World, LookupsSeeActiveObjectsInCreationOrder) {
    TestWorld w;
    SceneObject& a = w->CreateObject("A");
    SceneObject& b = w->CreateObject("B");
    SceneObject& c = w->CreateObject("C", &a);
    a.AddComponent<Marker>();
    b.AddComponent<SpecialMarker>();
    c.AddComponent<Marker>();
    c.SetTag("Player");
    EXPECT_EQ(w->scene().FindObjectsOfType<Marker>().size(), 3u);
    EXPECT_EQ(w->scene().FindObjectsOfType<SpecialMarker>().size(), 1u);
    EXPECT_EQ(a.GetComponentInChildren<SpecialMarker>(), nullptr);
    // The search through parents starts at the object itself, so C finds its own marker before
    // A's.
    EXPECT_EQ(c.GetComponentInParent<Marker>(), c.GetComponent<Marker>());
    EXPECT_EQ(a.GetComponentsInChildren<Marker>().size(), 2u);
    EXPECT_EQ(w->scene().FindWithTag("Player"), &c);
    // Deactivating A also hides its child C, so the three markers drop to B's one and the tag on C
    // is no longer found. Passing true below brings the inactive ones back.
    a.SetActive(false);
    EXPECT_EQ(w->scene().FindObjectsOfType<Marker>().size(), 1u);
    EXPECT_EQ(w->scene().FindWithTag("Player"), nullptr);
    EXPECT_EQ(a.GetComponentsInChildren<Marker>(true).size(), 2u);
}

TEST(World, LookupsReturnTheFirstInAddOrderDerivedTypesMatching) {
    TestWorld w;
    SceneObject& parent = w->CreateObject("Parent");
    SceneObject& child = w->CreateObject("Child", &parent);
    // The derived component is added first on purpose: a lookup for Marker must return it rather
    // than prefer the exact type added after it.
    auto& derived = child.AddComponent<SpecialMarker>();
    auto& exact = child.AddComponent<Marker>();
    EXPECT_EQ(child.GetComponent<Marker>(), &derived);
    EXPECT_EQ(exact.GetComponent<Marker>(), &derived);
    EXPECT_EQ(parent.GetComponentInChildren<Marker>(), &derived);
    EXPECT_EQ(child.GetComponentInParent<Marker>(), &derived);
    EXPECT_EQ(child.GetComponents<Marker>(), (std::vector<Marker*>{&derived, &exact}));
    EXPECT_EQ(parent.GetComponentsInChildren<Marker>(), (std::vector<Marker*>{&derived, &exact}));
    EXPECT_EQ(child.GetComponent<SpecialMarker>(), &derived);
}

TEST(World, MainCameraIsTheFirstEnabledTaggedCamera) {
    TestWorld w;
    SceneObject& a = w->CreateObject("A");
    Camera& ca = a.AddComponent<Camera>();
    // An enabled camera does not count until its object carries the tag.
    EXPECT_EQ(w->scene().MainCamera(), nullptr);
    a.SetTag("MainCamera");
    SceneObject& b = w->CreateObject("B");
    b.SetTag("MainCamera");
    Camera& cb = b.AddComponent<Camera>();
    EXPECT_EQ(w->scene().MainCamera(), &ca);
    ca.SetEnabled(false);
    EXPECT_EQ(w->scene().MainCamera(), &cb);
}

TEST(World, CameraProjectsAndCastsRays) {
    TestWorld w;
    SceneObject& o = w->CreateObject("Cam");
    Camera& cam = o.AddComponent<Camera>();
    // The camera sits at the origin looking along +z, so a point straight ahead lands on the
    // middle of a 1280 by 720 screen, with its depth of 10 in z.
    Vec3 centre = cam.WorldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(centre.x, 640, 1e-2f);
    EXPECT_NEAR(centre.y, 360, 1e-2f);
    EXPECT_NEAR(centre.z, 10, 1e-4f);
    Vec3 up = cam.WorldToScreenPoint({0, 1, 10});
    EXPECT_GT(up.y, 360);  // bottom-left origin: up is larger y
    // Every point on a pixel's ray projects back to that pixel, so the distance of 20 is
    // arbitrary.
    Ray r = cam.ScreenPointToRay({900, 200, 0});
    Vec3 p = r.GetPoint(20);
    Vec3 back = cam.WorldToScreenPoint(p);
    EXPECT_NEAR(back.x, 900, 0.05f);
    EXPECT_NEAR(back.y, 200, 0.05f);
    EXPECT_TRUE(cam.Sees(Bounds{{0, 0, 10}, {1, 1, 1}}));
    EXPECT_FALSE(cam.Sees(Bounds{{0, 0, -10}, {1, 1, 1}}));
    // 100 to the side at a depth of 10 is about 84 degrees off the view axis.
    EXPECT_FALSE(cam.Sees(Bounds{{100, 0, 10}, {1, 1, 1}}));
}

TEST(World, RandomIsSeededPerWorldAndKeepsItsRanges) {
    std::vector<float> first;
    {
        // The inner scope ends the first world before the second is made, so the repeated values
        // can come only from the equal seed.
        TestWorld w(42);
        for (int i = 0; i < 5; ++i) first.push_back(Random::Value());
    }
    TestWorld w(42);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Random::Value(), first[i]);
    bool sawLow = false, sawHigh = false;
    // Whole numbers exclude the upper bound, floats may reach it. With 2000 draws from three
    // values, missing 0 or 2 by chance is practically impossible.
    for (int i = 0; i < 2000; ++i) {
        int n = Random::Range(0, 3);
        EXPECT_GE(n, 0);
        EXPECT_LT(n, 3);
        sawLow |= n == 0;
        sawHigh |= n == 2;
        float f = Random::Range(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    // An empty range returns its lower bound.
    EXPECT_EQ(Random::Range(5, 5), 5);
}

TEST(World, RunStateBelongsToOneWorld) {
    {
        TestWorld w;
        w->RunState<Counter>().value = 3;
        // Loading a scene replaces the objects but keeps the run state; only a new world starts
        // again from 0.
        w->LoadSceneJson(R"({"objects": []})");
        EXPECT_EQ(w->RunState<Counter>().value, 3);
    }
    TestWorld w;
    EXPECT_EQ(w->RunState<Counter>().value, 0);
}

namespace {

struct HookCount {
    int value = 0;
};

/// Counts every hook it gets, and the first part of its sequence, in the run
/// state of whichever world is current at that moment.
class CurrentWorldCounter : public Behaviour {
public:
    void OnLoad() override { Count(); }
    void OnEnable() override { Count(); }
    void OnDisable() override { Count(); }
    void OnDestroy() override { Count(); }
    // There is no wait before the count, so the StartSequence case expects it to have happened by
    // the time the call returns.
    Sequence CountOnce() {
        Count();
        co_return;
    }
    // Looking up the current world at the moment of the call is what exposes a mistake: a hook of
    // A run while B is current would be counted in B.
    static void Count() { ++World::Current().RunState<HookCount>().value; }
};
// Registration lets the LoadSceneJson case create the component from its type name.
REGISTER_COMPONENT(CurrentWorldCounter);

}  // namespace

// Each case acts on world A while B is current. The hooks must count in A, none may count in B,
// and B must be current again afterwards.
TEST(World, CallsFromOutsideRunHooksInTheWorldThatOwnsThem) {
    struct Case {
        const char* name;
        std::function<void(World& a, World& b, SceneObject& x)> act;
        bool stepsA = false;  // the hooks run at A's end of frame
    };
    const Case cases[] = {
        {"AddComponent", [](World& a, World&, SceneObject&) { a.CreateObject("Y").AddComponent<CurrentWorldCounter>(); }},
        {"Instantiate", [](World& a, World&, SceneObject& x) { a.Instantiate(x); }},
        {"Instantiate at a pose", [](World& a, World&, SceneObject& x) { a.Instantiate(x, Vec3(1, 2, 3), math::Identity()); }},
        {"Instantiate under a parent", [](World&, World&, SceneObject& x) { Instantiate(x, &x.transform()); }},
        {"Instantiate of an object of that world", [](World&, World&, SceneObject& x) { Instantiate(x); }},
        {"SetActive", [](World&, World&, SceneObject& x) { x.SetActive(false); }},
        {"SetEnabled", [](World&, World&, SceneObject& x) { x.GetComponent<CurrentWorldCounter>()->SetEnabled(false); }},
        {"StartSequence",
         [](World&, World&, SceneObject& x) {
             auto* c = x.GetComponent<CurrentWorldCounter>();
             c->StartSequence(c->CountOnce());
         }},
        {"LoadSceneJson",
         [](World& a, World&, SceneObject&) {
             a.LoadSceneJson(R"({"objects": [{"name": "S", "components": [{"type": "CurrentWorldCounter"}]}]})");
         }},
        {"Destroy", [](World&, World&, SceneObject& x) { Destroy(x); }, true},
        {"Destroy asked of the other world", [](World&, World& b, SceneObject& x) { b.Destroy(x); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld a;
        SceneObject& x = a->CreateObject("X");
        x.AddComponent<CurrentWorldCounter>();
        // The Ref turns false once its object is destroyed, which makes it possible to check x
        // after the frame without touching a dead reference.
        Ref<SceneObject> xRef = &x;
        TestWorld b;  // made last, so it is current
        ASSERT_EQ(World::CurrentOrNull(), &*b);
        // Read after x got its component, so hooks that ran during the setup are not credited to
        // the case.
        const int before = a->RunState<HookCount>().value;
        c.act(*a, *b, x);
        if (c.stepsA) {
            // Destruction waits for the end of the owner's frame, so A has to be stepped before
            // there is anything to count.
            a->StepFrame(0.02f);
            EXPECT_FALSE(xRef) << "destroyed by its own world";
        } else {
            EXPECT_EQ(World::CurrentOrNull(), &*b) << "the current world is put back";
        }
        // Cases run different numbers of hooks, so only an increase is required.
        EXPECT_GT(a->RunState<HookCount>().value, before);
        EXPECT_EQ(b->RunState<HookCount>().value, 0);
    }
}

namespace {
struct Loudness {
    virtual ~Loudness() = default;
    virtual int Loud() const = 0;
};
// Loudness is a second base, so its part of a Crier lies at a different address from the Marker
// part, and a lookup has to adjust the pointer it returns.
class Crier final : public Marker, public Loudness {
public:
    int Loud() const override { return 7; }
};
// A component that is no Marker, placed before the match on A and after it on B, so lookups meet
// both misses and hits.
class Quiet final : public Behaviour {};
}  // namespace

// Lookups remember, per class, whether its components are of the type asked
// for; asking again and again, across classes that are and are not, must
// give what the first asking gave, with the right address for a second base.
TEST(World, LookupsByBaseTypeStayRightWhenAskedAgain) {
    TestWorld w;
    SceneObject& a = w->CreateObject("A");
    SceneObject& b = w->CreateObject("B");
    a.AddComponent<Quiet>();
    Crier& crier = a.AddComponent<Crier>();
    SpecialMarker& special = b.AddComponent<SpecialMarker>();
    b.AddComponent<Quiet>();
    // The first round meets the classes fresh; the later ones must repeat its answers from what
    // was remembered.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(a.GetComponent<Marker>(), &crier);
        EXPECT_EQ(b.GetComponent<Marker>(), &special);
        EXPECT_EQ(a.GetComponent<SpecialMarker>(), nullptr);
        EXPECT_EQ(b.GetComponent<Crier>(), nullptr);
        std::vector<Loudness*> loud = a.GetComponents<Loudness>();
        ASSERT_EQ(loud.size(), 1u);
        EXPECT_EQ(loud[0], static_cast<Loudness*>(&crier));
        EXPECT_EQ(loud[0]->Loud(), 7);
        EXPECT_TRUE(b.GetComponents<Loudness>().empty());
        EXPECT_EQ(w->scene().FindObjectsOfType<Marker>(), (std::vector<Marker*>{&crier, &special}));
        // Two Quiets, the Crier and the SpecialMarker.
        EXPECT_EQ(w->scene().FindObjectsOfType<Behaviour>().size(), 4u);
    }
}
