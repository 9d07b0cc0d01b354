/*
 * Exercises small screen components by adding them to objects in a fresh test world, running
 * frames and reading the label, log, folder or scene they change. Messages and localised text end
 * in a Text component, screenshots in numbered files under the persistent data path, and links in
 * a launcher that the test replaces. The system language is a global override, which the fixture
 * clears after each test.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <filesystem>

#include "engine/input/VirtualInput.h"
#include "engine/platform/Application.h"
#include "engine/platform/OpenLink.h"
#include "engine/ui/Text.h"
#include "game/ui/AppNameToText.h"
#include "game/ui/ExitToMainMenuOnStart.h"
#include "game/ui/LocalizeToRus.h"
#include "game/ui/OpenUrlBtn.h"
#include "game/ui/TakeScreenshot.h"
#include "game/ui/UISystemMesseges.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using namespace game;

namespace {
class Screens : public ::testing::Test {
protected:
    // The override is static and outlives the world, so it is cleared here, even when a test ends
    // early on a failed assertion.
    ~Screens() override { Application::SetSystemLanguageOverride(std::nullopt); }
    Text& Label(const std::string& text) {
        auto& t = w->CreateObject("Label").AddComponent<Text>();
        t.text = text;
        return t;
    }
    testing_support::TestWorld w;
};
}  // namespace

TEST_F(Screens, NewerMessageReplacesTheOlderAndCancelsItsClearing) {
    SceneObject& o = w->CreateObject("Messages");
    Text& label = o.AddComponent<Text>();
    o.AddComponent<UISystemMesseges>();
    ASSERT_NE(UISystemMesseges::inst(), nullptr);
    UISystemMesseges::Post("first", 2.0f);
    EXPECT_EQ(label.text, "first");
    // The first message would clear at 2.0 s. The second is posted at 1.0 s and clears at 3.0 s,
    // so the checks at 2.5 s and 3.1 s lie on either side of its end.
    w->StepSeconds(1.0f);
    UISystemMesseges::Post("second", 2.0f);
    w->StepSeconds(1.5f);  // the first message's clearing would be due now
    EXPECT_EQ(label.text, "second");
    w->StepSeconds(0.6f);
    EXPECT_EQ(label.text, "");
}

TEST_F(Screens, MessagesWithoutAMessageAreaAreSkipped) {
    EXPECT_EQ(UISystemMesseges::inst(), nullptr);
    UISystemMesseges::Post("nobody hears", 1.0f);  // no crash, nothing to do
    w.Frames(1);
}

TEST_F(Screens, ScreenshotsAreNumberedFromZeroAndLogged) {
    SceneObject& o = w->CreateObject("Shots");
    auto& shots = o.AddComponent<TakeScreenshot>();
    shots.supersize = 1;
    w.Frames(1);
    auto& input = w->System<VirtualInput>();
    // Each tap gets a frame of its own, so two separate presses are seen and two numbers are used.
    for (int i = 0; i < 2; ++i) {
        input.script().TapKey(Key::Backslash);
        w.Frames(1);
    }
    EXPECT_EQ(shots.screenshotIndex, 2);
    std::vector<std::string> lines;
    // Other lines may be in the log too. Searching backwards from position 0 can match just at the
    // start of a line, so this keeps the lines with that prefix.
    for (const auto& l : w->logLines())
        if (l.rfind("Screenshot saved", 0) == 0) lines.push_back(l);
    EXPECT_EQ(lines, (std::vector<std::string>{"Screenshot saved: Screenshot_0",
                                               "Screenshot saved: Screenshot_1"}));
    std::filesystem::path folder = Application::persistentDataPath();
    EXPECT_TRUE(std::filesystem::exists(folder / "Screenshot_0.png"));
    EXPECT_TRUE(std::filesystem::exists(folder / "Screenshot_1.png"));
}

TEST_F(Screens, ScreenshotsOfEarlierSessionsAreNeverOverwritten) {
    std::filesystem::path folder = Application::persistentDataPath();
    std::filesystem::create_directories(folder);
    // Numbering goes on after the highest usable number, here 7. The x is no number, 99999999999
    // does not fit a 32-bit int, and the .jpg is another kind of file; counting that one would
    // make the next number 13.
    for (const char* name : {"Screenshot_0.png", "Screenshot_7.png", "Screenshot_x.png",
                             "Screenshot_99999999999.png", "Screenshot_12.jpg"})
        std::ofstream(folder / name) << "earlier session";
    SceneObject& o = w->CreateObject("Shots");
    auto& shots = o.AddComponent<TakeScreenshot>();
    shots.supersize = 1;
    w.Frames(1);
    // The second number has to come from the index kept in memory, since a new look at the folder
    // would give 8 twice.
    shots.Take();
    shots.Take();  // the same frame: the first is not on disk yet
    w.Frames(1);
    // 8 and 9 are used up, so the index stands at the next free number.
    EXPECT_EQ(shots.screenshotIndex, 10);
    EXPECT_TRUE(std::filesystem::exists(folder / "Screenshot_8.png"));
    EXPECT_TRUE(std::filesystem::exists(folder / "Screenshot_9.png"));
    // The content is read back because the file's existence alone would not show that it was left
    // untouched.
    std::ifstream first(folder / "Screenshot_0.png");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(first), {}), "earlier session");
    EXPECT_EQ(w->logLines().back(), "Screenshot saved: Screenshot_9");
}

TEST_F(Screens, RussianDevicesShowTheRussianTextEvenWhenEmpty) {
    struct Case {
        SystemLanguage language;
        const char* rus;
        const char* shown;
    } cases[] = {{SystemLanguage::Russian, "Играть", "Играть"},
                 {SystemLanguage::Russian, "", ""},
                 {SystemLanguage::English, "Играть", "Play"}};
    for (const auto& c : cases) {
        // The language is set before the component is added, so it is in force whenever the
        // component picks its text.
        Application::SetSystemLanguageOverride(c.language);
        // Labels of earlier cases stay in the same world, so each case checks the one it has just
        // made.
        Text& label = Label("Play");
        label.GetComponent<Text>()->sceneObject().AddComponent<LocalizeToRus>()._rusStr = c.rus;
        w.Frames(1);
        EXPECT_EQ(label.text, c.shown);
    }
    // Without a label there is nothing to change.
    w->CreateObject("Bare").AddComponent<LocalizeToRus>()._rusStr = "x";
    w.Frames(1);
}

TEST_F(Screens, ProductNameLinkAndMainMenu) {
    Text& name = Label("");
    name.sceneObject().AddComponent<AppNameToText>();
    w.Frames(1);
    EXPECT_EQ(name.text, Application::productName());

    std::vector<std::string> opened;
    // The replacement launcher starts no outside program. It records the last argument, where the
    // address is passed, and reports success.
    w->System<LinkOpener>().SetLauncher([&](const std::vector<std::string>& argv, std::string&) {
        opened.push_back(argv.back());
        return true;
    });
    auto& link = w->CreateObject("Store").AddComponent<OpenUrlBtn>();
    link.Open();
    link._url = "file:///etc/passwd";  // never handed over
    link.Open();
    // Two calls leave one entry: the file address is dropped, and the first call shows that _url
    // starts out as kStorePage.
    EXPECT_EQ(opened, (std::vector<std::string>{OpenUrlBtn::kStorePage}));

    // Starting from scene 1, where the build has one, makes the return to scene 0 a real change.
    w->LoadScene(1 < w->sceneCountInBuild() ? 1 : 0);
    w->CreateObject("Exit").AddComponent<ExitToMainMenuOnStart>();
    w.Frames(1);
    EXPECT_EQ(w->scene().buildIndex, 0);
}
