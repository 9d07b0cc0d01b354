/*
 * Scripted axes drive the assembled player, and the tests read back what reaches the camera rig:
 * its look angle and the switch for the tilt's automatic return.
 */
#include <gtest/gtest.h>

#include "engine/ui/FreeLookCam.h"
#include "game/player/FreeLookCamHelper.h"
#include "tests/game/player/PlayerTestKit.h"

using namespace engine;
using namespace game;
using player_test::PlayerScene;

// The rate is 90 degrees per second times the squared deflection, with the sign kept: 0.5 gives
// 0.25 * 90 = 22.5, and -1 gives -90 rather than +90. The 50 frames of 0.02 s make one second, so
// the change in angle is the rate.
TEST(FreeLookCamHelper, HorizontalSwingsTheCameraByTheSquareOfTheDeflection) {
    PlayerScene s;
    s.Settle();
    auto* rig = s.rig->GetComponent<FreeLookCam>();
    ASSERT_TRUE(s.rig->GetComponent<FreeLookCamHelper>()->_camera);
    struct Case {
        float h, degreesPerSecond;
    } cases[] = {{0.5f, 22.5f}, {1, 90}, {-1, -90}, {0, 0}};
    for (auto c : cases) {
        s.input().script().SetAxis("Horizontal", c.h);
        s.Frames(1);  // the axis reads from the next frame
        float before = rig->lookAngle();
        s.Frames(50);
        EXPECT_NEAR(rig->lookAngle() - before, c.degreesPerSecond, 0.01f) << c.h;
    }
}

TEST(FreeLookCamHelper, TheTiltReturnsToLevelOnlyWhileThePlayerRuns) {
    PlayerScene s;
    s.Settle();
    auto* rig = s.rig->GetComponent<FreeLookCam>();
    EXPECT_FALSE(rig->verticalAutoReturn);
    s.input().script().SetAxis("Vertical", 1);
    s.Frames(40);
    EXPECT_TRUE(rig->verticalAutoReturn);
    s.input().script().SetAxis("Vertical", 0);
    s.Frames(40);
    EXPECT_FALSE(rig->verticalAutoReturn);
}
