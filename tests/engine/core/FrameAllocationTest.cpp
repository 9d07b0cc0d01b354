// The frame loop's own work allocates nothing once it has run a while:
// copies expiring by timer, hierarchies switched off and on, new components
// waking and starting. Counts every allocation of this test program.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "tests/support/CountingAllocator.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using testing_support::g_allocations;

namespace {

/// Takes part in every frame and counts its hooks.
class Ticker : public Behaviour {
public:
    int frames = 0;
    int enables = 0;
    int destroys = 0;
    void OnEnable() override { ++enables; }
    void OnFrame() override { ++frames; }
    void OnDestroy() override { ++destroys; }
    static void Describe(Fields<Ticker>&) {}
};
REGISTER_COMPONENT(Ticker);

/// A mark-like copy: a root with two children, each with a behaviour.
SceneObject& MakeTemplate(World& world) {
    SceneObject& root = world.CreateObject("Mark");
    root.AddComponent<Ticker>();
    for (const char* name : {"A", "B"}) world.CreateObject(name, &root).AddComponent<Ticker>();
    root.SetActive(false);  // the original stays out of play
    return root;
}

/// Copies that go by timer, spread over `seconds`.
void Scatter(World& world, const SceneObject& original, int copies, float seconds) {
    for (int i = 0; i < copies; ++i) {
        SceneObject& copy = world.Instantiate(original);
        copy.SetActive(true);
        world.Destroy(copy, seconds * static_cast<float>(i + 1) / static_cast<float>(copies));
    }
}

}  // namespace

TEST(FrameAllocation, CopiesExpiringByTimerAreDestroyedWithoutAllocating) {
    testing_support::TestWorld w;
    SceneObject& original = MakeTemplate(*w);
    // A first round lets every list the destruction uses grow to its size.
    Scatter(*w, original, 40, 1.0f);
    w.Frames(60);
    const size_t objects = w->scene().objectCount();
    Scatter(*w, original, 40, 1.0f);
    const long before = g_allocations.load();
    w.Frames(60);
    EXPECT_EQ(g_allocations.load() - before, 0);
    EXPECT_EQ(w->scene().objectCount(), objects);  // every copy went, children too
}

TEST(FrameAllocation, SwitchingAHierarchyOffAndOnDoesNotAllocate) {
    testing_support::TestWorld w;
    SceneObject& root = w->CreateObject("Flash");
    for (const char* name : {"Burst", "Star"}) w->CreateObject(name, &root).AddComponent<Ticker>();
    Ticker& own = root.AddComponent<Ticker>();
    w.Frames(2);
    root.SetActive(false);
    root.SetActive(true);
    const long before = g_allocations.load();
    for (int i = 0; i < 50; ++i) {
        root.SetActive(false);
        w.Frames(1);
        root.SetActive(true);
        w.Frames(1);
    }
    EXPECT_EQ(g_allocations.load() - before, 0);
    EXPECT_EQ(own.enables, 52);
    Ticker* child = root.transform().GetChild(1).sceneObject().GetComponent<Ticker>();
    EXPECT_EQ(child->frames, own.frames);  // the children were switched with it
}
