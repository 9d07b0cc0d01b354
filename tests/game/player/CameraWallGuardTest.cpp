/*
 * Builds a player scene with or without a wall behind the player, lets it settle for 30 frames and
 * reads the distance the guard holds the camera at. The first test compares open ground with a
 * blocked view; the second switches the wall off in a running scene and follows the distance back
 * out.
 */
#include <gtest/gtest.h>

#include "game/player/CameraWallGuard.h"
#include "tests/game/player/PlayerTestKit.h"

using namespace engine;
using game::CameraWallGuard;

namespace {

Transform& MainCamera(player_test::PlayerScene& s) { return s.Find("CameraRig/Pivot/Main Camera")->transform(); }

}  // namespace

TEST(CameraWallGuard, AWallBehindThePlayerPullsTheCameraInFrontOfIt) {
    // The camera rests 3.6 m behind the pivot; a wall 2 m behind the player
    // stands in between.
    const struct {
        const char* name;
        bool wall;
    } cases[] = {{"open ground", false}, {"wall behind", true}};
    for (const auto& c : cases) {
        std::string ground = player_test::Floor();
        if (c.wall) ground += "," + player_test::Box("Wall", {0, 2, -2.2f}, {10, 4, 0.4f});
        player_test::PlayerScene s(ground);
        s.Settle(30);
        Transform& cam = MainCamera(s);
        const float rest = 3.6f;
        const float held = cam.sceneObject().GetComponent<CameraWallGuard>()->distance();
        if (c.wall) {
            // The wall's near face is at z = -2.2 + 0.4 / 2 = -2.0. The camera must keep almost a
            // full kRadius in front of it; the 0.9 leaves a tenth as slack.
            EXPECT_GT(cam.position().z, -2.0f + CameraWallGuard::kRadius * 0.9f) << c.name;
            EXPECT_LT(held, 2.0f) << c.name;
        } else {
            // The distance runs along the whole offset, sideways and up included: sqrt(0.35² +
            // 0.35² + 3.6²) is about 3.634, not 3.6.
            EXPECT_NEAR(held, glm::length(Vec3(0.35f, 0.35f, -rest)), 1e-3f) << c.name;
        }
    }
}

TEST(CameraWallGuard, ComesBackOutGraduallyOnceTheWayIsClear) {
    player_test::PlayerScene s(player_test::Floor() + "," +
                               player_test::Box("Wall", {0, 2, -2.2f}, {10, 4, 0.4f}));
    s.Settle(30);
    auto& guard = *MainCamera(s).sceneObject().GetComponent<CameraWallGuard>();
    const float pulledIn = guard.distance();
    s.Find("/Wall")->SetActive(false);
    s.Frames(1);
    EXPECT_NEAR(guard.distance(), pulledIn + CameraWallGuard::kReturnSpeed * 0.02f, 1e-3f) << "no jump";
    s.Frames(100);
    EXPECT_NEAR(guard.distance(), glm::length(Vec3(0.35f, 0.35f, -3.6f)), 1e-3f);
}
