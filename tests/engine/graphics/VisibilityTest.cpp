#include <gtest/gtest.h>

#include "engine/graphics/MeshFilter.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RendererVisibility.h"
#include "engine/core/Camera.h"
#include "engine/core/SceneObject.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

struct VisibilityLog : Behaviour {
    int visible = 0, invisible = 0;
    void OnBecameVisible() override { ++visible; }
    void OnBecameInvisible() override { ++invisible; }
};

struct VisibilityFixture {
    testing_support::TestWorld w;
    Camera* front;
    Camera* back;
    SceneObject* thing;
    MeshRenderer* renderer;
    VisibilityLog* log;

    VisibilityFixture() {
        front = &w->CreateObject("Front").AddComponent<Camera>();
        SceneObject& b = w->CreateObject("Back");
        b.transform().SetRotation(math::Euler(0, 180, 0));
        back = &b.AddComponent<Camera>();
        back->SetEnabled(false);
        thing = &w->CreateObject("Thing");
        thing->AddComponent<MeshFilter>().SetShape(PrimitiveShape::Box);
        renderer = &thing->AddComponent<MeshRenderer>();
        log = &thing->AddComponent<VisibilityLog>();
    }
    void Place(float z) { thing->transform().SetPosition({0, 0, z}); }
};

}  // namespace

TEST(Visibility, EntersTheFirstAndLeavesTheLastCameraView) {
    VisibilityFixture f;
    f.Place(10);
    f.w.Frames(1);
    EXPECT_EQ(f.log->visible, 1);
    EXPECT_TRUE(f.renderer->isVisible());
    f.w.Frames(3);
    EXPECT_EQ(f.log->visible, 1) << "staying in view calls nothing";

    f.Place(-10);  // behind the only enabled camera
    f.w.Frames(1);
    EXPECT_EQ(f.log->invisible, 1);
    EXPECT_FALSE(f.renderer->isVisible());

    f.back->SetEnabled(true);  // a second camera looking back sees it
    f.w.Frames(1);
    EXPECT_EQ(f.log->visible, 2);
    f.Place(10);  // from one camera's view into the other's: still visible
    f.w.Frames(1);
    EXPECT_EQ(f.log->visible, 2);
    EXPECT_EQ(f.log->invisible, 1);
    f.Place(2000);  // beyond the far plane of both
    f.w.Frames(1);
    EXPECT_EQ(f.log->invisible, 2);
}

TEST(Visibility, DisabledRendererLeavesTheViewAndTakesNoPart) {
    VisibilityFixture f;
    f.Place(10);
    f.w.Frames(1);
    ASSERT_EQ(f.log->visible, 1);
    f.renderer->SetEnabled(false);
    EXPECT_EQ(f.log->invisible, 1);
    EXPECT_EQ(f.w->System<RendererVisibility>().rendererCount(), 0u);
    f.w.Frames(2);
    EXPECT_EQ(f.log->visible, 1);
    f.renderer->SetEnabled(true);
    f.w.Frames(1);
    EXPECT_EQ(f.log->visible, 2);

    // A disabled behaviour on the object hears nothing.
    f.log->SetEnabled(false);
    f.Place(-10);
    f.w.Frames(1);
    EXPECT_EQ(f.log->invisible, 1);
    EXPECT_FALSE(f.renderer->isVisible());
}

TEST(Visibility, NoCameraMeansNothingIsVisible) {
    VisibilityFixture f;
    f.Place(10);
    f.w.Frames(1);
    ASSERT_TRUE(f.renderer->isVisible());
    f.w->Destroy(f.front->sceneObject());
    f.w.Frames(2);
    EXPECT_FALSE(f.renderer->isVisible());
    EXPECT_EQ(f.log->invisible, 1);
}

// The pass keeps each renderer's box between frames; these are the ways a
// box changes without its object moving, each of which it must notice.
TEST(Visibility, ABoxKeptBetweenFramesFollowsItsMeshAndTheCamera) {
    VisibilityFixture f;
    // Beside the view, out of sight: a unit box 30 m to the right at 10 m.
    f.thing->transform().SetPosition({30, 0, 10});
    f.w.Frames(2);
    ASSERT_FALSE(f.renderer->isVisible());
    MeshFilter& filter = *f.thing->GetComponent<MeshFilter>();

    // Another mesh, wide enough to reach into view.
    filter.SetSize({80, 1, 1});
    f.w.Frames(1);
    EXPECT_TRUE(f.renderer->isVisible()) << "the filter took a bigger mesh";

    // The filter's own copy of that mesh, edited in place back to a small
    // box a frame after the copy was made.
    Mesh& own = filter.mesh();
    f.w.Frames(1);
    ASSERT_TRUE(f.renderer->isVisible());
    for (Vec3& p : own.positions) p *= Vec3(1.0f / 80, 1, 1);
    own.RecalculateBounds();
    f.w.Frames(1);
    EXPECT_FALSE(f.renderer->isVisible()) << "the mesh shrank in place";

    // The camera turns toward it while the box stays.
    f.front->transform().SetRotation(math::Euler(0, 70, 0));
    f.w.Frames(1);
    EXPECT_TRUE(f.renderer->isVisible()) << "the camera turned to it";
    f.front->transform().SetRotation(math::Euler(0, 0, 0));
    f.w.Frames(1);
    EXPECT_FALSE(f.renderer->isVisible()) << "and away again";
    EXPECT_EQ(f.log->visible, 2);
    EXPECT_EQ(f.log->invisible, 2);
}

TEST(Visibility, ABoxFollowsTheFilterGoingAndComing) {
    VisibilityFixture f;
    // A long box whose centre is behind the camera and whose end reaches
    // into view; without its mesh only the object's position counts.
    f.thing->GetComponent<MeshFilter>()->SetSize({1, 1, 30});
    f.Place(-5);
    f.w.Frames(1);
    ASSERT_TRUE(f.renderer->isVisible());
    f.w->Destroy(*f.thing->GetComponent<MeshFilter>());
    f.w.Frames(2);
    EXPECT_FALSE(f.renderer->isVisible()) << "no mesh: only the position behind the camera";
    MeshFilter& again = f.thing->AddComponent<MeshFilter>();
    again.SetShape(PrimitiveShape::Box);
    again.SetSize({1, 1, 30});
    f.w.Frames(1);
    EXPECT_TRUE(f.renderer->isVisible()) << "a new filter's mesh counts";
}

TEST(Visibility, APartMovedWithItsParentIsSeenAgain) {
    VisibilityFixture f;
    SceneObject& holder = f.w->CreateObject("Holder");
    f.thing->transform().SetParent(&holder.transform(), false);
    f.Place(10);
    f.w.Frames(2);
    ASSERT_TRUE(f.renderer->isVisible());
    holder.transform().SetPosition({0, 0, -40});
    f.w.Frames(1);
    EXPECT_FALSE(f.renderer->isVisible());
}
