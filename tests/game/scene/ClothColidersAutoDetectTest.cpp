/*
 * Checks that a cloth is simulated only while its renderer is in view and that it picks up the
 * capsule colliders near it when it comes into view. Banner sets up one scene with a camera, the
 * cloth and four bodies; the tests turn the camera with Look, run frames to let visibility and the
 * component react, and then read the cloth's state and its collider list.
 */
#include <gtest/gtest.h>

#include "engine/animation/Cloth.h"
#include "engine/core/Camera.h"
#include "engine/graphics/MeshFilter.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RendererVisibility.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/scene/ClothColidersAutoDetect.h"
#include "tests/support/TestWorld.h"

using engine::SceneObject;
using engine::Vec3;
using game::ClothColidersAutoDetect;

namespace {

// A banner 10 m in front of a camera at the origin, two capsules and a box
// near it and one capsule too far away.
struct Banner {
    testing_support::TestWorld w;
    SceneObject* camera = nullptr;
    engine::Cloth* cloth = nullptr;
    SceneObject* capsuleA = nullptr;
    SceneObject* capsuleB = nullptr;

    Banner() {
        camera = &w->CreateObject("Camera");
        camera->AddComponent<engine::Camera>();
        SceneObject& banner = w->CreateObject("Banner");
        banner.transform().SetPosition(Vec3(0, 2, 10));
        banner.AddComponent<engine::MeshFilter>();
        banner.AddComponent<engine::MeshRenderer>();
        cloth = &banner.AddComponent<engine::Cloth>();
        banner.AddComponent<ClothColidersAutoDetect>();
        // Distances from the banner at (0, 2, 10): A about 2.4 m, the crate 2.1 m, B 6.1 m and Far
        // 30 m. The crate is the nearest of all, so its absence from the list shows that the type
        // counts and not just the distance.
        capsuleA = &Body<engine::CapsuleCollider>("A", Vec3(1, 1, 12));
        Body<engine::BoxCollider>("Crate", Vec3(-1, 0.5f, 11));
        capsuleB = &Body<engine::CapsuleCollider>("B", Vec3(0, 1, 16));
        Body<engine::CapsuleCollider>("Far", Vec3(0, 1, 40));
    }
    template <class C>
    SceneObject& Body(const char* name, Vec3 at) {
        SceneObject& o = w->CreateObject(name);
        o.transform().SetPosition(at);
        o.AddComponent<C>();
        return o;
    }
    void Look(float yawDegrees) { camera->transform().SetEulerAngles(Vec3(0, yawDegrees, 0)); }
    // Skips empty entries and returns the owning objects in the cloth's own order, so a test can
    // check the order too.
    std::vector<const SceneObject*> Colliders() const {
        std::vector<const SceneObject*> out;
        for (auto& c : cloth->capsuleColliders())
            if (c) out.push_back(&c->sceneObject());
        return out;
    }
};

}  // namespace

TEST(ClothColidersAutoDetect, InViewItSimulatesWithTheNearbyCapsulesOnly) {
    Banner b;
    b.w.Frames(2);
    EXPECT_TRUE(b.cloth->enabled());
    std::vector<const SceneObject*> expected = {b.capsuleA, b.capsuleB};  // nearest first
    EXPECT_EQ(b.Colliders(), expected);
}

TEST(ClothColidersAutoDetect, OutOfViewItStopsAndComingBackRefreshesTheSet) {
    Banner b;
    b.w.Frames(2);
    // Half a turn puts the banner behind the camera.
    b.Look(180);
    b.w.Frames(1);
    EXPECT_FALSE(b.cloth->enabled());
    auto before = b.cloth->particles();
    b.w.Frames(10);
    EXPECT_EQ(b.cloth->particles(), before) << "no simulation off screen";
    EXPECT_EQ(b.Colliders().size(), 2u) << "kept while away";

    // Both capsules are moved out of reach while the banner is out of view. Only a fresh search on
    // coming back can empty the list; the old set would still count two.
    b.capsuleA->transform().SetPosition(Vec3(50, 0, 0));
    b.capsuleB->transform().SetPosition(Vec3(-50, 0, 0));
    b.Look(0);
    b.w.Frames(1);
    EXPECT_TRUE(b.cloth->enabled());
    EXPECT_TRUE(b.Colliders().empty());
}

TEST(ClothColidersAutoDetect, SeenBeforeItStartsItStillTakesTheCapsules) {
    // A copy made during a frame meets the visibility pass before its start.
    Banner b;
    // Runs the visibility pass by hand before any frame, so the banner is already seen when the
    // component starts and no later change from hidden to visible comes to trigger the search.
    b.w->System<engine::RendererVisibility>().UpdateVisibility();
    b.w.Frames(1);
    EXPECT_TRUE(b.cloth->enabled());
    EXPECT_EQ(b.Colliders().size(), 2u);
}

TEST(ClothColidersAutoDetect, ACothNeverSeenDoesNotRun) {
    Banner b;
    // Turned away before the first frame, so the banner is not in view even once; the cloth must
    // end up disabled and the search for capsules must not have run.
    b.Look(180);
    b.w.Frames(3);
    EXPECT_FALSE(b.cloth->enabled());
    EXPECT_TRUE(b.Colliders().empty());
}

TEST(ClothColidersAutoDetect, WithoutAClothNothingHappens) {
    testing_support::TestWorld w;
    w->CreateObject("Camera").AddComponent<engine::Camera>();
    SceneObject& o = w->CreateObject("Flag");
    o.transform().SetPosition(Vec3(0, 0, 5));
    o.AddComponent<engine::MeshFilter>().SetShape(engine::PrimitiveShape::Box);
    auto& r = o.AddComponent<engine::MeshRenderer>();
    auto& c = o.AddComponent<ClothColidersAutoDetect>();
    w.Frames(2);
    // The flag has to be in view, or the test would not reach the case it is about: becoming
    // visible with no cloth to enable.
    EXPECT_TRUE(r.isVisible());
    EXPECT_FALSE(c.cloth);
}
