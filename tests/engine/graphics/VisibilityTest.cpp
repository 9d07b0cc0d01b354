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
