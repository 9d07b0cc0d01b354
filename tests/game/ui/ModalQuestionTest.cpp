/*
 * Opens the main menu in English and in Russian, presses the button that clears the saves, and
 * compares the question window's texts with the chosen language. The save slot and the language
 * are set before the scene loads, because the menu is built from them.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/progress/GameProgress.h"
#include "game/ui/GameSettings.h"
#include "game/ui/VarnModalWindow.h"
#include "tests/support/TestWorld.h"

namespace {

// A missing child gives a text naming it, so the comparison fails with a readable message instead
// of a null access.
std::string Label(game::VarnModalWindow& window, const char* name) {
    engine::Transform* t = window.transform().Find(name);
    return t ? t->sceneObject().GetComponent<engine::Text>()->text : "<missing " + std::string(name) + ">";
}

}  // namespace

TEST(ModalQuestion, TheQuestionWindowSaysWhatItAsksInTheGamesLanguage) {
    const struct {
        game::GameLanguage language;
        const char* question;
        const char* yes;
        const char* no;
    } cases[] = {{game::GameLanguage::English, "Clear all saves?", "Yes", "No"},
                 {game::GameLanguage::Russian, "Удалить все сохранения?", "Да", "Нет"}};
    for (const auto& c : cases) {
        // A new world for each language keeps the slot file and the setting of one case out of the
        // other.
        testing_support::TestWorld w;
        std::ofstream(game::GameProgress::SlotPath(0)) << "saved";  // so the menu offers to clear it
        w->System<game::GameSettings>().SetLanguage(c.language);
        w->LoadScene(0);
        w.Frames(2);
        engine::SceneObject* clear = w.Find("/Canvas/ClearSavesButton");
        ASSERT_TRUE(clear && clear->activeInHierarchy());
        // Invokes the click handlers directly, so no pointer position or layout is involved.
        clear->GetComponent<engine::Button>()->onClick.Invoke();
        w.Frames(1);
        game::VarnModalWindow* window = game::VarnModalWindow::inst().get();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(Label(*window, "Panel/Question"), c.question);
        EXPECT_EQ(Label(*window, "Panel/Yes/Label"), c.yes);
        EXPECT_EQ(Label(*window, "Panel/No/Label"), c.no);
    }
}
