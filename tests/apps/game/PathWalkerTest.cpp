// The autoplay's walking, on a stand-in character that moves the way the
// player's controls do: "Mouse X" turns the camera rig (150 degrees a second
// at full deflection), the character walks where the camera looks while
// "Vertical" is pushed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "apps/game/PathWalker.h"
#include "engine/core/Camera.h"
#include "engine/input/Input.h"
#include "tests/support/TestWorld.h"

using app::PathWalker;
using engine::Vec3;

namespace {

class StandInWalker : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> camera;
    float yaw = 0;
    float tilt = 0;  // positive looks down, as the camera rig does
    void OnFrame() override {
        const float dt = engine::Time::Delta();
        yaw += engine::Input::GetAxis("Mouse X") * 150 * dt;
        tilt = std::clamp(tilt - engine::Input::GetAxis("Mouse Y") * 150 * dt, -30.0f, 60.0f);
        camera->SetRotation(engine::math::Euler(tilt, yaw, 0));
        const Vec3 forward = engine::math::Normalized(Vec3(camera->forward().x, 0, camera->forward().z));
        const float v = engine::Input::GetAxis("Vertical");
        transform().SetPosition(transform().position() + forward * (v * 3.0f * dt));
        camera->SetPosition(transform().position() - forward * 4.0f + Vec3(0, 2, 0));
    }
};

// A floor 30 x 30 with a wall across the middle, open at its east end.
constexpr const char* kYard = R"([
  {"name": "Floor", "position": [0, -0.5, 0], "scale": [30, 1, 30],
   "components": [{"type": "BoxCollider"}, {"type": "NavMeshWalkable"}]},
  {"name": "Wall", "position": [-3, 1, 0], "scale": [24, 2, 1], "components": [{"type": "BoxCollider"}]},
  {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
  {"name": "Player", "tag": "Player", "position": [-5, 0, -8]}
])";

}  // namespace

TEST(PathWalker, WalksAroundAWallToTheGoalThroughTheStickAndTheCameraAlone) {
    testing_support::TestWorld w;
    w.Objects(kYard);
    auto& stand = w.Find("/Player")->AddComponent<StandInWalker>();
    stand.camera = &w.Find("/Camera")->transform();
    PathWalker walker(*w);
    const Vec3 goal{-5, 0, 8};
    PathWalker::Result r = PathWalker::Result::Walking;
    int frames = 0;
    float nearestToWallEnd = 100;
    for (; frames < 3000 && r == PathWalker::Result::Walking; ++frames) {
        r = walker.WalkTo(goal, 1.0f);
        w.Frames(1);
        const Vec3 p = w.Find("/Player")->transform().position();
        nearestToWallEnd = std::min(nearestToWallEnd, std::hypot(p.x - 10, p.z));
    }
    ASSERT_EQ(r, PathWalker::Result::Arrived) << "after " << frames << " frames";
    const Vec3 p = w.Find("/Player")->transform().position();
    EXPECT_LT(std::hypot(p.x - goal.x, p.z - goal.z), 1.0f);
    EXPECT_LT(nearestToWallEnd, 3.0f);  // it went round the open end, not through the wall
    // Arriving lets go of the stick.
    w.Frames(2);
    EXPECT_EQ(w.input().GetAxis("Vertical"), 0.0f);
    EXPECT_EQ(w.input().GetAxis("Mouse X"), 0.0f);
}

TEST(PathWalker, ReportsAGoalItCannotReachOrAMissingPlayer) {
    testing_support::TestWorld w;
    w.Objects(kYard);
    PathWalker walker(*w);
    EXPECT_EQ(walker.WalkTo({0, 0, 60}), PathWalker::Result::NoPath);
    w.Frames(1);
    engine::Destroy(*w.Find("/Player"));
    w.Frames(1);
    EXPECT_EQ(walker.WalkTo({0, 0, 5}), PathWalker::Result::NoPlayer);
}

TEST(PathWalker, TurnsTheCameraTowardAPointWithMouseX) {
    testing_support::TestWorld w;
    w.Objects(kYard);
    auto& stand = w.Find("/Player")->AddComponent<StandInWalker>();
    stand.camera = &w.Find("/Camera")->transform();
    PathWalker walker(*w);
    const Vec3 target{10, 1, -8};  // to the right of the player
    bool facing = false;
    for (int i = 0; i < 300 && !facing; ++i) {
        facing = walker.LookAt(target, 5);
        w.Frames(1);
    }
    EXPECT_TRUE(facing);
    EXPECT_NEAR(stand.yaw, 90, 12);
}

TEST(PathWalker, AimsTheViewsCentreAtAPointAsideAndAboveThenRestsTheMouse) {
    testing_support::TestWorld w;
    w.Objects(kYard);
    auto& stand = w.Find("/Player")->AddComponent<StandInWalker>();
    stand.camera = &w.Find("/Camera")->transform();
    PathWalker walker(*w);
    w.Frames(1);  // the stand-in places the camera behind the player
    const Vec3 target{-1, 3.5f, -2};  // ahead, a little left, above the camera
    bool on = false;
    int frames = 0;
    for (; frames < 300 && !on; ++frames) {
        on = walker.Aim(target, 1);
        w.Frames(1);
    }
    ASSERT_TRUE(on) << "after " << frames << " frames";
    const engine::Transform& cam = w.Find("/Camera")->transform();
    const Vec3 want = engine::math::Normalized(target - cam.position());
    EXPECT_LT(engine::math::Angle(cam.forward(), want), 2.0f);
    EXPECT_LT(stand.tilt, 0.0f);  // it looks up
    // On target the hand rests: a steady view for the shot.
    walker.Aim(target, 1);
    w.Frames(1);
    EXPECT_EQ(w.input().GetAxis("Mouse X"), 0.0f);
    EXPECT_EQ(w.input().GetAxis("Mouse Y"), 0.0f);
    EXPECT_EQ(w.input().GetAxis("Vertical"), 0.0f);
}

TEST(PathWalker, StepsUpToAPointOnlyOnceItFacesIt) {
    testing_support::TestWorld w;
    w.Objects(kYard);
    auto& stand = w.Find("/Player")->AddComponent<StandInWalker>();
    stand.camera = &w.Find("/Camera")->transform();
    PathWalker walker(*w);
    w.Frames(1);
    const Vec3 target{-7, 0, -8};  // two metres to the player's left
    EXPECT_FALSE(walker.StepUpTo(target, 10));
    w.Frames(1);
    EXPECT_EQ(w.input().GetAxis("Vertical"), 0.0f);  // turning first
    bool facing = false;
    for (int i = 0; i < 200 && !facing; ++i) {
        facing = walker.StepUpTo(target, 10);
        w.Frames(1);
    }
    ASSERT_TRUE(facing);
    EXPECT_EQ(w.input().GetAxis("Vertical"), 1.0f);
    EXPECT_NEAR(stand.yaw, -90, 12);
}
