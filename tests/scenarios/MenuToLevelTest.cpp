// The game from the main menu: play, save at the save point, go back to the
// menu through the question window, and find the saved game there.
#include <gtest/gtest.h>

#include "engine/input/VirtualInput.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Text.h"
#include "game/progress/GameProgress.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

void ClickAt(testing_support::TestWorld& w, Vec2 p) {
    VirtualInput& input = w.input();
    input.MouseMove(p);
    input.MouseButtonDown(0);
    w.Frames(1);
    input.MouseButtonUp(0);
    w.Frames(2);
}

Vec2 CentreOf(testing_support::TestWorld& w, const char* path) {
    SceneObject* o = w.Find(path);
    EXPECT_NE(o, nullptr) << path;
    return o ? Vec2(o->transform().position()) : Vec2(0);
}

}  // namespace

TEST(MenuToLevel, PlaySaveAndReturnToTheMenu) {
    testing_support::TestWorld w;
    w->LoadScene(0);
    w.Frames(2);
    ASSERT_NE(w.Find("/Canvas/PlayButton"), nullptr);
    EXPECT_FALSE(w.Find("/Canvas/ClearSavesButton")->activeSelf());  // nothing saved yet

    ClickAt(w, CentreOf(w, "/Canvas/PlayButton"));
    ASSERT_EQ(w->scene().buildIndex, 1);
    EXPECT_NE(w.Find("/Level/SavePoint"), nullptr);

    // The player walks into the save point.
    SceneObject* player = w->scene().FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    w.Frames(2);
    player->transform().SetPosition({0, 1, 0});
    w.Frames(3);
    EXPECT_TRUE(game::GameProgress::GetSavedFilesExist(0));
    EXPECT_EQ(w.Find("/HUD/Messages")->GetComponent<Text>()->text, "Saving Game Progress...");

    // The compass wakes after five seconds and points at the key's place.
    w->StepSeconds(5.5f);
    EXPECT_TRUE(w.Find("/HUD/CompassPanel")->activeSelf());

    // Back to the menu: the question window asks first; "Cancel" keeps the level.
    player->transform().SetPosition({3, 1, 2});
    ClickAt(w, CentreOf(w, "/HUD/MenuButton"));
    EXPECT_EQ(w->scene().buildIndex, 1);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("Player_X"), 3.0f);  // saved before any answer
    w.input().script().Tap("Cancel");
    w.Frames(2);
    EXPECT_EQ(w->scene().buildIndex, 1);
    ClickAt(w, CentreOf(w, "/HUD/MenuButton"));
    w.input().script().Tap("Submit");
    w.Frames(3);
    EXPECT_EQ(w->scene().buildIndex, 0);
    w.Frames(2);
    EXPECT_TRUE(w.Find("/Canvas/ClearSavesButton")->activeSelf());
}
