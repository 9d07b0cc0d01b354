// The ragdoll test bench: a click knocks the dummy down the stairs, its
// knocks are scored in the log, Space stands it up.
#include <gtest/gtest.h>

#include "engine/core/Camera.h"
#include "engine/core/Scene.h"
#include "engine/input/VirtualInput.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/creatures/RagdollHelper.h"
#include "game/creatures/ScoreTextScript.h"
#include "game/creatures/StairDismount.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

/// Loads the bench and clicks the dummy's chest as a player would; returns the dummy.
SceneObject& ClickTheDummysChest(testing_support::TestWorld& w) {
    w->LoadScene(4);
    w.Frames(5);
    SceneObject& dummy = *w.Find("/Dummy");
    Camera& camera = *w->scene().MainCamera();
    const Vec3 screen = camera.WorldToScreenPoint(dummy.transform().FindDeep("chest")->position() + Vec3(0, 0.1f, 0));
    w.input().MouseMove(Vec2(screen.x, screen.y));
    w.input().MouseButtonDown(0);
    w.Frames(1);
    w.input().MouseButtonUp(0);
    return dummy;
}

}  // namespace

TEST(RagdollBench, AClickKnocksTheDummyDownAndSpaceStandsItUp) {
    testing_support::TestWorld w;
    SceneObject& dummy = ClickTheDummysChest(w);
    auto& helper = *dummy.GetComponent<game::RagdollHelper>();
    EXPECT_TRUE(helper.ragdolled());
    w.Frames(200);
    EXPECT_LT(dummy.transform().FindDeep("hips")->position().y, 1.5f) << "down the stairs";
    const auto& bench = *dummy.GetComponent<game::StairDismount>();
    int scored = 0;
    for (const std::string& line : w->logLines())
        if (line.find(" collided with ") != std::string::npos && line.find(", giving score ") != std::string::npos)
            ++scored;
    EXPECT_EQ(scored > 0, bench.score > 0);
    w.input().script().TapKey(Key::Space);
    w.Frames(40);
    EXPECT_FALSE(helper.ragdolled()) << "stood up";
}

// The click pushes along the camera's ray, away from the camera: the stairs
// must fall away from it too, or the dummy is pushed off their back and lies
// hidden behind them, knocking only the floor.
TEST(RagdollBench, AClickedDummyTumblesDownTheSteps) {
    testing_support::TestWorld w;
    SceneObject& dummy = ClickTheDummysChest(w);
    w.Frames(250);
    int onSteps = 0;
    for (const std::string& line : w->logLines())
        if (line.find(" collided with Step") != std::string::npos) ++onSteps;
    EXPECT_GT(onSteps, 0) << "knocks against the steps on the way down";
    EXPECT_LT(dummy.transform().FindDeep("hips")->position().y, 2.0f) << "below the top step";
}

TEST(RagdollBench, EachScoredKnockFloatsItsScoreOverTheLimbFacingTheCamera) {
    testing_support::TestWorld w;
    ClickTheDummysChest(w);
    Camera& camera = *w->scene().MainCamera();
    bool shown = false;
    for (int frame = 0; frame < 200 && !shown; ++frame) {
        w.Frames(1);
        for (game::ScoreTextScript* label : w->scene().FindObjectsOfType<game::ScoreTextScript>()) {
            const std::string& score = label->GetComponentInChildren<Text>()->text;
            EXPECT_EQ(std::stoi(score) % 100, 0) << score;
            // Drawn as text on the screen where the camera sees the label.
            const Vec3 at = camera.WorldToScreenPoint(label->transform().position());
            for (const UIDrawItem& item : w->System<UISystem>().BuildDrawList())
                if (item.kind == UIDrawKind::Text && *item.text == score && item.fontSize > 10) {
                    const Vec2 centre = (item.rectMin + item.rectMax) * 0.5f;
                    EXPECT_NEAR(centre.x, at.x, 1);
                    EXPECT_NEAR(centre.y, at.y, 1);
                    shown = true;
                }
        }
    }
    EXPECT_TRUE(shown);
    // Each fades out within its second.
    w.Frames(400);
    for (game::ScoreTextScript* label : w->scene().FindObjectsOfType<game::ScoreTextScript>())
        EXPECT_LT(w->time().now - label->startTime, 1.0f + 1e-3f);
}
