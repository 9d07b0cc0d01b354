/*
 * Drives a camera rig frame by frame and checks where it turns, tilts and moves. The fixture nests
 * Camera under Pivot under Rig; a test writes an axis value or a setting, lets frames pass, then
 * compares the component's angles with what reached the transforms. Heading lands on the rig and
 * tilt on the pivot, so the two are read from different objects. A frame lasts 0.02 s, which turns
 * speeds per second into the expected numbers. The last two tests build their own worlds because
 * the fixture's ready-made camera would hide what they check.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/core/Camera.h"
#include "engine/ui/FreeLookCam.h"
#include "engine/ui/UISystem.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

struct RigFixture : ::testing::Test {
    // Declared first, because the object references below are initialized through it.
    testing_support::TestWorld w;
    // What the axis reader returns; tests change it between frames. std::less<> lets find take the
    // string_view without building a string.
    std::map<std::string, float, std::less<>> axes;
    SceneObject& rig = w->CreateObject("Rig");
    SceneObject& pivot = w->CreateObject("Pivot", &rig);
    SceneObject& cam = w->CreateObject("Camera", &pivot);
    FreeLookCam* look = nullptr;

    void SetUp() override {
        w->System<UISystem>().SetAxisReader([this](std::string_view name) {
            auto it = axes.find(name);
            return it == axes.end() ? 0.0f : it->second;
        });
        cam.transform().SetLocalPosition(Vec3(0, 1, -4));
        cam.AddComponent<Camera>();
        // Added after the camera, so pivot() is already set before any frame has run.
        look = &rig.AddComponent<FreeLookCam>();
    }
    // Heading in degrees from -180 to 180: a forward of +Z gives 0, +X gives 90.
    float Yaw() const {
        Vec3 f = rig.transform().forward();
        return std::atan2(f.x, f.z) * math::kRad2Deg;
    }
};

}  // namespace

TEST_F(RigFixture, TurnsWithTheMouseAxes) {
    EXPECT_EQ(look->pivot(), &pivot.transform());
    axes["Mouse X"] = 1;
    w.Frames(50);  // one second
    EXPECT_NEAR(look->lookAngle(), 90.0f, 1e-3f);
    EXPECT_NEAR(Yaw(), 90.0f, 1e-3f);
    axes["Mouse X"] = -0.5f;
    w.Frames(50);
    EXPECT_NEAR(look->lookAngle(), 45.0f, 1e-3f);

    // Up on "Mouse Y" looks up (negative tilt), as far as tiltMin.
    axes["Mouse X"] = 0;
    axes["Mouse Y"] = 1;
    w.Frames(25);
    EXPECT_NEAR(look->tiltAngle(), -45.0f, 1e-3f);
    Vec3 f = cam.transform().forward();
    EXPECT_GT(f.y, 0.0f);
    // Holding the axis longer adds nothing once the limit is reached.
    w.Frames(50);
    EXPECT_NEAR(look->tiltAngle(), -45.0f, 1e-3f);
    axes["Mouse Y"] = -1;
    // Four seconds, more than enough to cross the 120 degrees from -45 to 75.
    w.Frames(200);
    EXPECT_NEAR(look->tiltAngle(), 75.0f, 1e-3f);
    EXPECT_NEAR(pivot.transform().localEulerAngles().x, 75.0f, 1e-2f);
}

TEST_F(RigFixture, VerticalAutoReturnBringsTheTiltBackToLevel) {
    look->SetTiltAngle(30);
    look->verticalAutoReturn = true;
    w.Frames(25);  // 0.5 s at 60 degrees a second
    EXPECT_NEAR(look->tiltAngle(), 0.0f, 1e-3f);
    axes["Mouse Y"] = 0.5f;  // held half up: the tilt goes to half of tiltMin
    // 22.5 degrees at 60 a second take 0.375 s, so the tilt has settled well before this second
    // ends.
    w.Frames(50);
    EXPECT_NEAR(look->tiltAngle(), -22.5f, 1e-3f);
    axes["Mouse Y"] = 0;
    w.Frames(50);
    EXPECT_NEAR(look->tiltAngle(), 0.0f, 1e-3f);
}

TEST_F(RigFixture, FollowsItsTargetWithSmoothingAndFindsThePlayer) {
    SceneObject& player = w->CreateObject("Player");
    player.SetTag("Player");
    player.transform().SetPosition(Vec3(10, 0, 0));
    w.Frames(1);
    EXPECT_EQ(look->target.get(), &player.transform());
    EXPECT_NEAR(rig.transform().position().x, 0.2f, 1e-4f);  // 2 % of the gap per 0.02 s
    // Each frame leaves 98 % of the gap, so after 1000 frames practically nothing remains of the
    // 9.8 units.
    w.Frames(1000);
    EXPECT_NEAR(rig.transform().position().x, 10.0f, 1e-3f);

    look->moveSpeed = 0;  // snaps
    player.transform().SetPosition(Vec3(-5, 1, 2));
    w.Frames(1);
    EXPECT_EQ(rig.transform().position(), Vec3(-5, 1, 2));

    // Has to be off, or the rig would pick up the tagged player again once its target is cleared.
    look->autoTargetPlayer = false;
    look->target = nullptr;
    player.transform().SetPosition(Vec3(0));
    w.Frames(1);
    EXPECT_EQ(rig.transform().position(), Vec3(-5, 1, 2));
}

TEST_F(RigFixture, AHeadingSetFromOutsideBecomesTheLookAngle) {
    rig.transform().SetForward(Vec3(1, 0, 1));  // before the rig's first update
    w.Frames(1);
    EXPECT_NEAR(look->lookAngle(), 45.0f, 1e-3f);
    EXPECT_NEAR(Yaw(), 45.0f, 1e-3f);
    rig.transform().SetForward(Vec3(-1, 0, 0));  // what the player's set-up does
    w.Frames(1);
    EXPECT_NEAR(look->lookAngle(), -90.0f, 1e-3f);
    EXPECT_NEAR(Yaw(), -90.0f, 1e-3f);
    look->SetLookAngle(look->lookAngle() + 22.5f);  // what the camera helper does
    w.Frames(1);
    EXPECT_NEAR(Yaw(), -67.5f, 1e-3f);
}

TEST_F(RigFixture, TurnSmoothingEasesTowardTheHeading) {
    look->turnSmoothing = 5;
    look->SetLookAngle(90);
    w.Frames(1);
    // Loose bounds on purpose: the turn must have begun after one frame but must not have snapped
    // to 90.
    EXPECT_GT(Yaw(), 0.5f);
    EXPECT_LT(Yaw(), 20.0f);
    w.Frames(200);
    EXPECT_NEAR(Yaw(), 90.0f, 0.1f);
}

TEST(FreeLookCamRig, FindsACameraAddedAfterIt) {
    testing_support::TestWorld w;
    SceneObject& rig = w->CreateObject("Rig");
    auto& look = rig.AddComponent<FreeLookCam>();
    SceneObject& pivot = w->CreateObject("Pivot", &rig);
    w->CreateObject("Camera", &pivot).AddComponent<Camera>();
    EXPECT_EQ(look.pivot(), nullptr);
    // Set while there is no pivot yet, this 20 is lost: on finding the pivot, the rig adopts its
    // tilt of 0.
    look.SetTiltAngle(20);
    w.Frames(1);
    EXPECT_EQ(look.pivot(), &pivot.transform());
    EXPECT_NEAR(pivot.transform().localEulerAngles().x, 0.0f, 1e-3f);  // the pivot's own tilt is taken
}

TEST(FreeLookCamData, SettableFromSceneData) {
    testing_support::TestWorld w;
    w->LoadSceneJson(R"({"objects": [
        {"name": "Hero", "position": [1, 2, 3]},
        {"name": "Rig", "rotation": [0, 30, 0], "components": [{"type": "FreeLookCam", "target": "/Hero",
            "updateType": "PhysicsStep", "moveSpeed": 0, "turnSpeed": 120, "tiltMax": 10, "tiltMin": 5,
            "verticalAutoReturn": true, "turnSmoothing": 0, "autoTargetPlayer": false,
            "autoReturnSpeed": 30}]}]})");
    auto* rig = w->scene().Find("/Rig")->GetComponent<FreeLookCam>();
    EXPECT_NEAR(rig->lookAngle(), 30.0f, 1e-3f);
    EXPECT_EQ(rig->updateType, FreeLookCam::UpdateType::PhysicsStep);
    EXPECT_EQ(rig->pivot(), nullptr);
    w.Frames(1);
    EXPECT_EQ(rig->transform().position(), Vec3(1, 2, 3));
    // The setter clamps to tiltMax at once, with no frame in between.
    rig->SetTiltAngle(50);
    EXPECT_EQ(rig->tiltAngle(), 10.0f);
}
