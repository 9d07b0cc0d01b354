/*
 * Checks a component that switches its whole object on or off by the distance between the main
 * camera and the object or its pivot. LodScene supplies a tagged camera and adds parts; a test
 * then moves the camera and runs time long enough for the next periodic check to act. Parts also
 * join a registry when they start, which ForceActivateAll uses to switch them on at once. Because
 * the checks are timed, moving the camera changes nothing until the following check.
 */
#include <gtest/gtest.h>

#include "engine/core/Camera.h"
#include "game/scene/VarnLodSystem.h"
#include "tests/support/TestWorld.h"

using engine::SceneObject;
using engine::Vec3;
using game::VarnLodSystem;

namespace {

struct LodScene {
    testing_support::TestWorld w;
    SceneObject* camera = nullptr;

    LodScene() {
        camera = &w->CreateObject("Camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<engine::Camera>();
    }
    VarnLodSystem& AddPart(const char* name, Vec3 at, float distance = 50) {
        SceneObject& o = w->CreateObject(name);
        o.transform().SetPosition(at);
        auto& lod = o.AddComponent<VarnLodSystem>();
        // No frame has run since the component was added, so the radius is in place before the
        // part starts.
        lod._distance = distance;
        return lod;
    }
    void CameraAt(Vec3 p) { camera->transform().SetPosition(p); }
};

}  // namespace

TEST(VarnLodSystem, SwitchesAtTheRadiusAndComesBackWhileInactive) {
    LodScene s;
    VarnLodSystem& lod = s.AddPart("House", Vec3(0, 0, 0));
    SceneObject& house = lod.sceneObject();

    s.CameraAt(Vec3(0, 0, 50));
    // The first check falls between 2 and 3 seconds after the start, so 3.1 s is sure to include
    // it. Later waits of 2.05 s each cover one repeat.
    s.w->StepSeconds(3.1f);
    EXPECT_TRUE(house.activeSelf()) << "50 m is within the default radius";

    s.CameraAt(Vec3(0, 0, 50.1f));
    s.w->StepSeconds(2.05f);
    EXPECT_FALSE(house.activeSelf()) << "50.1 m is beyond it";

    // The check keeps running on the switched-off part.
    s.CameraAt(Vec3(10, 0, 0));
    s.w->StepSeconds(2.05f);
    EXPECT_TRUE(house.activeSelf());
}

TEST(VarnLodSystem, FirstCheckComesAfterTwoToThreeSeconds) {
    LodScene s;
    s.CameraAt(Vec3(0, 0, 500));
    std::vector<SceneObject*> parts;
    // All eight parts are about 500 from the camera, so the first check switches each one off.
    // Several parts are used so that more than one first delay is tried against the window.
    for (int i = 0; i < 8; ++i) parts.push_back(&s.AddPart("Part", Vec3(i, 0, 0)).sceneObject());
    s.w->StepSeconds(1.98f);
    for (SceneObject* p : parts) EXPECT_TRUE(p->activeSelf());
    // 1.98 s stops just before the earliest check; 1.98 + 1.04 = 3.02 s is just past the latest.
    s.w->StepSeconds(1.04f);
    for (SceneObject* p : parts) EXPECT_FALSE(p->activeSelf());
}

TEST(VarnLodSystem, MeasuresFromThePivotWhenSet) {
    LodScene s;
    SceneObject& pivot = s.w->CreateObject("Pivot");
    pivot.transform().SetPosition(Vec3(100, 0, 0));
    VarnLodSystem& lod = s.AddPart("Gate", Vec3(0, 0, 0), 10);
    lod._pivot = &pivot.transform();
    // The camera is at the part itself but 100 from the pivot, so the part goes off. At x = 95 it
    // is 5 from the pivot, inside the radius of 10, although it is 95 from the part.
    s.CameraAt(Vec3(0, 0, 0));
    s.w->StepSeconds(3.1f);
    EXPECT_FALSE(lod.sceneObject().activeSelf());
    s.CameraAt(Vec3(95, 0, 0));
    s.w->StepSeconds(2.05f);
    EXPECT_TRUE(lod.sceneObject().activeSelf());
}

TEST(VarnLodSystem, WithoutMainCameraEveryPartComesOn) {
    LodScene s;
    s.CameraAt(Vec3(0, 0, 500));
    VarnLodSystem& lod = s.AddPart("Far", Vec3(0, 0, 0));
    s.w->StepSeconds(3.1f);
    ASSERT_FALSE(lod.sceneObject().activeSelf());
    // The part is off when the camera goes. With nothing to measure from, the next check switches
    // it on and does not keep its last state.
    s.w->Destroy(*s.camera);
    s.w->StepSeconds(2.05f);
    EXPECT_TRUE(lod.sceneObject().activeSelf());
}

TEST(VarnLodSystem, ForceActivateAllSwitchesOnUntilTheNextCheck) {
    LodScene s;
    s.CameraAt(Vec3(0, 0, 0));
    VarnLodSystem& nearPart = s.AddPart("Near", Vec3(1, 0, 0));
    VarnLodSystem& far1 = s.AddPart("Far1", Vec3(0, 0, 200));
    VarnLodSystem& far2 = s.AddPart("Far2", Vec3(0, 0, -300));
    s.w->StepSeconds(3.1f);
    ASSERT_FALSE(far1.sceneObject().activeSelf());
    ASSERT_FALSE(far2.sceneObject().activeSelf());

    // The force acts inside the call, with no frame needed. It does not stop the checks, so the
    // parts at 200 and 300 go off again while the one at distance 1 stays on.
    VarnLodSystem::ForceActivateAll();
    EXPECT_TRUE(nearPart.sceneObject().activeSelf());
    EXPECT_TRUE(far1.sceneObject().activeSelf());
    EXPECT_TRUE(far2.sceneObject().activeSelf());

    s.w->StepSeconds(2.05f);
    EXPECT_FALSE(far1.sceneObject().activeSelf());
    EXPECT_FALSE(far2.sceneObject().activeSelf());
    EXPECT_TRUE(nearPart.sceneObject().activeSelf());
}

TEST(VarnLodSystem, RegistryHoldsStartedLivePartsInOrder) {
    LodScene s;
    VarnLodSystem& a = s.AddPart("A", Vec3(0));
    VarnLodSystem& b = s.AddPart("B", Vec3(0));
    SceneObject& sleeping = s.w->CreateObject("Sleeping");
    sleeping.SetActive(false);
    // A component on an inactive object does not start, so this part stays out of the registry.
    sleeping.AddComponent<VarnLodSystem>();
    EXPECT_TRUE(VarnLodSystem::allLods().empty()) << "parts join when they start";

    s.w.Frames(1);
    ASSERT_EQ(VarnLodSystem::allLods().size(), 2u);
    EXPECT_TRUE(VarnLodSystem::allLods()[0] == &a);
    EXPECT_TRUE(VarnLodSystem::allLods()[1] == &b);

    // A part that never started is not switched on by force.
    VarnLodSystem::ForceActivateAll();
    EXPECT_FALSE(sleeping.activeSelf());

    s.w->Destroy(a.sceneObject());
    s.w.Frames(1);
    ASSERT_EQ(VarnLodSystem::allLods().size(), 1u);
    EXPECT_TRUE(VarnLodSystem::allLods()[0] == &b);

    // A scene load destroys the rest; nothing stale stays behind.
    s.w->LoadSceneJson(R"({"objects": []})");
    // No frame runs between the load and this line, so the old parts must leave the registry
    // during the load itself.
    EXPECT_TRUE(VarnLodSystem::allLods().empty());
}

TEST(VarnLodSystem, EachWorldHasItsOwnRegistry) {
    {
        LodScene s;
        s.AddPart("A", Vec3(0));
        s.w.Frames(1);
        EXPECT_EQ(VarnLodSystem::allLods().size(), 1u);
    }
    // The first world is gone before this one is built. The registry is reached through a static
    // call, yet its contents must not carry over.
    LodScene fresh;
    EXPECT_TRUE(VarnLodSystem::allLods().empty());
}

TEST(VarnLodSystem, LoadsFromSceneData) {
    testing_support::TestWorld w;
    w->LoadSceneJson(R"({"objects": [
        {"name": "Pivot", "position": [5, 0, 0]},
        {"name": "Part", "components": [
            {"type": "VarnLodSystem", "_distance": 12.5, "_pivot": "/Pivot", "_checkRigidbody": true}
        ]}
    ]})");
    auto* lod = w->scene().Find("/Part")->GetComponent<VarnLodSystem>();
    ASSERT_NE(lod, nullptr);
    EXPECT_FLOAT_EQ(lod->_distance, 12.5f);
    // The path in the scene data is resolved to the transform of the object it names.
    EXPECT_TRUE(lod->_pivot == &w->scene().Find("/Pivot")->transform());
    EXPECT_TRUE(lod->_checkRigidbody);
}
