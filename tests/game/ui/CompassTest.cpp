/*
 * Checks how UIHelpCompas turns a target's position into a needle angle, and how it picks which
 * target to guide to. The choice depends on the main quest stage and on what the player's Inventar
 * holds: the key while it is missing, then the bomb, then the gate. The compass chooses on a timer
 * and updates its panel, needle, marker and distance per frame, so the tests step seconds for a
 * new choice and then a frame for the display.
 */
#include <gtest/gtest.h>

#include "engine/core/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/progress/GameProgress.h"
#include "game/ui/UIHelpCompas.h"
#include "game/world/inventory/Inventar.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using game::Inventar;
using game::UIHelpCompas;

// The angle is measured in the camera's ground plane, counterclockwise from its right: right is 0,
// ahead 90, left 180. Height is ignored, as (0, 3, 5) still gives 90. Angles are compared without
// wrapping, so straight behind must be 270 while behind to the right must be -45, not 315.
TEST(Compass, NeedleAnglesFollowTheTargetAroundTheCamera) {
    struct Case {
        Vec3 local;
        float angle;
    } cases[] = {{{0, 0, 5}, 90},   {{5, 0, 0}, 0},    {{-5, 0, 0}, 180},
                 {{0, 0, -5}, 270}, {{5, 0, -5}, -45}, {{0, 3, 5}, 90}};
    for (const auto& c : cases) EXPECT_NEAR(UIHelpCompas::NeedleAngle(c.local), c.angle, 1e-3f);
}

namespace {
class CompassScene : public ::testing::Test {
protected:
    // Wires the compass by hand before the first step, so its references are set when it starts
    // running. The raw pointers kept here belong to the world.
    CompassScene() {
        SceneObject& cam = w->CreateObject("Camera");
        cam.SetTag("MainCamera");
        cam.AddComponent<Camera>();
        player = &w->CreateObject("Player");
        player->SetTag("Player");
        inventar = &player->AddComponent<Inventar>();
        SceneObject& panel = w->CreateObject("Panel");
        SceneObject& needle = w->CreateObject("Needle", &panel);
        SceneObject& marker = w->CreateObject("Marker", &panel);
        SceneObject& label = w->CreateObject("Distance", &panel);
        compass = &w->CreateObject("Compass").AddComponent<UIHelpCompas>();
        compass->_panel = &panel.transform();
        compass->_compas = &needle.AddComponent<RectTransform>();
        compass->_targetIndicator = &marker.AddComponent<RectTransform>();
        compass->_distanseText = &label.AddComponent<Text>();
        key = &Target("Key", {0, 0, 12.9f});
        bomb = &Target("Bomb", {5, 0, 0});
        gate = &Target("Gate", {0, 0, -7});
        compass->_targetMax = key;
        compass->_targetBomb = bomb;
        compass->_targetGate = gate;
    }
    Transform& Target(const char* name, Vec3 p) {
        Transform& t = w->CreateObject(name).transform();
        t.SetPosition(p);
        return t;
    }
    testing_support::TestWorld w;
    SceneObject* player;
    Inventar* inventar;
    UIHelpCompas* compass;
    Transform *key, *bomb, *gate;
};
}  // namespace

TEST_F(CompassScene, StaysHiddenBelowItsQuestStage) {
    game::GameProgress::SetMainQuest(0);
    // Six seconds is past the five-second wait for the first choice, so only the quest stage can
    // be keeping the compass empty.
    w->StepSeconds(6);
    EXPECT_FALSE(compass->_curTarget);
    EXPECT_FALSE(compass->_panel->sceneObject().activeSelf());
}

TEST_F(CompassScene, GuidesToKeyThenBombThenGate) {
    game::GameProgress::SetMainQuest(1);
    w->StepSeconds(4.9f);
    EXPECT_FALSE(compass->_curTarget);  // the first choice comes after five seconds
    w->StepSeconds(0.2f);
    EXPECT_EQ(compass->_curTarget.get(), key);
    w.Frames(1);
    EXPECT_TRUE(compass->_panel->sceneObject().activeSelf());
    // The key is 12.9 away and the label shows 12: the distance is cut, not rounded.
    EXPECT_EQ(compass->_distanseText->text, "12");
    EXPECT_TRUE(compass->_targetIndicator->sceneObject().activeSelf());
    // The key lies dead ahead, so the marker sits in the middle of a screen 1280 wide.
    EXPECT_NEAR(compass->_targetIndicator->position().x, 640, 0.5f);
    EXPECT_NEAR(compass->_compas->transform().eulerAngles().z, 90, 1e-2f);

    inventar->AddObjects(Inventar::GOTypes::Silver_Key, 1);
    // Choices are renewed at intervals, so a change in the inventory shows within two seconds
    // rather than at once.
    w->StepSeconds(2.0f);
    EXPECT_EQ(compass->_curTarget.get(), bomb);
    inventar->AddObjects(Inventar::GOTypes::Bomb_with_a_clock, 1);
    w->StepSeconds(2.0f);
    EXPECT_EQ(compass->_curTarget.get(), gate);
    w.Frames(1);
    EXPECT_FALSE(compass->_targetIndicator->sceneObject().activeSelf());  // behind the camera
    EXPECT_NEAR(compass->_compas->transform().eulerAngles().z, 270, 1e-2f);

    // Bomb but no key any more: the key rule comes first.
    inventar->allObjects().Remove(Inventar::GOTypes::Silver_Key);
    w->StepSeconds(2.0f);
    EXPECT_EQ(compass->_curTarget.get(), key);

    // A destroyed target counts as none.
    w->Destroy(key->sceneObject());
    // Two frames are far less than the wait for a new choice, so the panel has to hide because the
    // target is gone. The key pointer must not be used after this.
    w.Frames(2);
    EXPECT_FALSE(compass->_panel->sceneObject().activeSelf());
}
