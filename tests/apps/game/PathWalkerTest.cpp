// The autoplay's walking, on a stand-in character that moves the way the
// player's controls do: "Mouse X" turns the camera rig (150 degrees a second
// at full deflection), the character walks where the camera looks while
// "Vertical" is pushed.
#include <gtest/gtest.h>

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
    void OnFrame() override {
        const float dt = engine::Time::Delta();
        yaw += engine::Input::GetAxis("Mouse X") * 150 * dt;
        camera->SetRotation(engine::math::Euler(0, yaw, 0));
        const Vec3 forward = camera->forward();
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
