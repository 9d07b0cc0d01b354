/*
 * Covers GameSettings from setter to stored file and back, along with the parts that obey it:
 * sound, screen, look axes and labels. A setter limits the value, applies it and writes
 * settings.json in the data folder, and a later world on the same folder reads that file as it
 * starts. Several tests therefore play two runs by building two worlds over one TempDir. Decode
 * and Encode are also tested directly on text, and SettingsOption is tested as the menu row that
 * steps through the values.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/input/VirtualInput.h"
#include "engine/platform/Application.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Text.h"
#include "game/progress/BtnClearAllSave.h"
#include "game/ui/GameSettings.h"
#include "game/ui/SettingsOption.h"
#include "tests/support/TestWorld.h"

using game::GameLanguage;
using game::GameSettings;
using game::SettingsValues;

namespace {

// The temporary stream closes at the end of the statement, so the text is on disk before a world
// goes on to read it.
void WriteFile(const std::filesystem::path& p, const std::string& text) { std::ofstream(p) << text; }

/// A fresh world on the same data folder: the next run of the game.
std::unique_ptr<engine::World> NextRun(const testing_support::TempDir& dir) {
    auto w = std::make_unique<engine::World>(testing_support::TestOptions(dir.str()));
    // Static calls such as GameSettings::IsRussian() take no world, so the new one is made current
    // before the tests use them.
    w->MakeCurrent();
    return w;
}

}  // namespace

TEST(GameSettings, ChangesAreAppliedAtOnceAndComeBackInTheNextRun) {
    testing_support::TempDir dir;
    {
        // The inner scope ends the first world before the second is built, so the values read
        // later must come from the folder.
        auto w = NextRun(dir);
        GameSettings& s = w->System<GameSettings>();
        // Has to come before the first setter, since each change writes the file.
        EXPECT_FALSE(std::filesystem::exists(s.path())) << "nothing is written before a change";
        s.SetMasterVolume(0.4f);
        s.SetLookSensitivity(2);
        s.SetInvertLook(true);
        s.SetFullScreen(true);
        s.SetWindowSize(1600, 900);
        s.SetLanguage(GameLanguage::Russian);
        EXPECT_FLOAT_EQ(w->System<engine::AudioSystem>().masterVolume(), 0.4f);
        EXPECT_TRUE(engine::Screen::fullScreen());
        EXPECT_EQ(engine::Screen::requestedWidth(), 1600);
    }
    auto w = NextRun(dir);
    const SettingsValues& v = w->System<GameSettings>().values();
    EXPECT_FLOAT_EQ(v.masterVolume, 0.4f);
    EXPECT_FLOAT_EQ(v.lookSensitivity, 2);
    EXPECT_TRUE(v.invertLook);
    EXPECT_TRUE(v.fullScreen);
    EXPECT_EQ(v.windowWidth, 1600);
    EXPECT_EQ(v.windowHeight, 900);
    EXPECT_EQ(v.language, GameLanguage::Russian);
    // Applied as the run starts.
    EXPECT_FLOAT_EQ(w->System<engine::AudioSystem>().masterVolume(), 0.4f);
    EXPECT_TRUE(engine::Screen::fullScreen());
    EXPECT_EQ(engine::Screen::requestedHeight(), 900);
    EXPECT_TRUE(GameSettings::IsRussian());
}

TEST(GameSettings, TheCommandLinesWindowWinsForItsRunAndTheStoredOneIsKept) {
    testing_support::TempDir dir;
    {
        auto w = NextRun(dir);
        w->System<GameSettings>().SetFullScreen(true);
    }
    auto w = NextRun(dir);
    // Called before the first frame so that the stored full screen is not put on the window. A
    // requested width of 0 means that no size was asked for, and the stored value stays true for
    // later runs.
    w->System<GameSettings>().KeepWindowAsStarted();
    w->StepFrame(0.02f);
    EXPECT_FALSE(engine::Screen::fullScreen());
    EXPECT_EQ(engine::Screen::requestedWidth(), 0);
    EXPECT_TRUE(w->System<GameSettings>().values().fullScreen);
}

TEST(GameSettings, F11IsKeptAsTheFullScreenSetting) {
    testing_support::TestWorld w;
    GameSettings& s = w->System<GameSettings>();
    w.Frames(1);
    // Taken after a frame, so that whatever happens at the start is not mistaken for the change
    // made below.
    const int before = s.revision();
    engine::Screen::SetFullScreen(true);  // what the window's F11 does
    w.Frames(1);
    EXPECT_TRUE(s.values().fullScreen);
    EXPECT_GT(s.revision(), before);
    std::vector<std::string> warnings;
    std::string text;
    // Reads the file itself, because values() alone would not show that the change was saved. It
    // is an ASSERT since decoding an empty text would only yield defaults and hide the cause.
    ASSERT_TRUE(engine::ReadWholeFile(s.path(), text));
    EXPECT_TRUE(GameSettings::Decode(text, warnings).fullScreen);
}

TEST(GameSettings, SurviveClearingTheSaves) {
    testing_support::TestWorld w;
    w->System<GameSettings>().SetMasterVolume(0.3f);
    // Stands for a save: the clear must remove this key from Prefs, while the volume lives in its
    // own file and stays.
    engine::Prefs::SetInt("MainQuestProgress", 3);
    w.Objects(R"([{"name": "Clear", "components": [{"type": "BtnClearAllSave"}]}])");
    w.Frames(1);
    w.Find("/Clear")->GetComponent<game::BtnClearAllSave>()->Click(true);
    EXPECT_FALSE(engine::Prefs::HasKey("MainQuestProgress"));
    // The first world is still alive here, so the volume must have reached the file before that
    // world ends.
    auto next = NextRun(w.dataDir);
    EXPECT_FLOAT_EQ(next->System<GameSettings>().values().masterVolume, 0.3f);
}

TEST(GameSettings, BadStoredValuesFallBackToTheirDefaultsWithAWarning) {
    const SettingsValues defaults;
    // One bad value gives one warning, and so does text that is not JSON or not an object. An
    // empty object or an unknown key gives none. The rows cover wrong types, values out of range,
    // a number too large for a double (1e999), and sizes with one entry or a fraction.
    struct Case {
        const char* text;
        size_t warnings;
    } cases[] = {
        {R"({"masterVolume": 3})", 1},
        {R"({"masterVolume": -0.1})", 1},
        {R"({"masterVolume": "loud"})", 1},
        {R"({"lookSensitivity": 0})", 1},
        {R"({"lookSensitivity": 1e999})", 1},
        {R"({"invertLook": 1})", 1},
        {R"({"fullScreen": "yes"})", 1},
        {R"({"windowSize": [10, 10]})", 1},
        {R"({"windowSize": [1280]})", 1},
        {R"({"windowSize": [1280.5, 720]})", 1},
        {R"({"windowSize": [99999, 720]})", 1},
        {R"({"language": "Klingon"})", 1},
        {R"({"language": 2})", 1},
        {R"(not json at all)", 1},
        {R"([1, 2, 3])", 1},
        {"", 1},
        {R"({})", 0},
        {R"({"somethingNew": true})", 0},  // a later version's setting
    };
    for (const Case& c : cases) {
        std::vector<std::string> warnings;
        SettingsValues v = GameSettings::Decode(c.text, warnings);
        EXPECT_EQ(warnings.size(), c.warnings) << c.text;
        // Comparing the encoded text checks all encoded settings at once, so a bad value may not
        // disturb its neighbours either.
        EXPECT_EQ(GameSettings::Encode(v), GameSettings::Encode(defaults)) << c.text;
    }
    // The good values of a file keep theirs.
    std::vector<std::string> warnings;
    // Each key is judged by itself: the volume of 9 falls back to its default while Russian is
    // kept.
    SettingsValues v = GameSettings::Decode(R"({"masterVolume": 9, "language": "Russian"})", warnings);
    EXPECT_EQ(v.language, GameLanguage::Russian);
    EXPECT_EQ(v.masterVolume, defaults.masterVolume);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("masterVolume"), std::string::npos) << warnings[0];
}

TEST(GameSettings, ABrokenFileStartsTheGameWithDefaultsAndIsReplacedByTheNextChange) {
    testing_support::TempDir dir;
    // The text stops in the middle of a value, as a file cut short would.
    WriteFile(std::filesystem::path(dir.str()) / "settings.json", "{\"masterVolume\": ");
    auto w = NextRun(dir);
    EXPECT_NO_THROW(w->StepFrames(2, 0.02f));
    GameSettings& s = w->System<GameSettings>();
    EXPECT_FLOAT_EQ(s.values().masterVolume, 1.0f);
    s.SetMasterVolume(0.5f);
    // No frame runs between the setter and the next run, so the setter itself has to replace the
    // broken file.
    auto next = NextRun(dir);
    EXPECT_FLOAT_EQ(next->System<GameSettings>().values().masterVolume, 0.5f);
}

TEST(GameSettings, SettersKeepValuesInRange) {
    testing_support::TestWorld w;
    GameSettings& s = w->System<GameSettings>();
    s.SetMasterVolume(7);
    EXPECT_EQ(s.values().masterVolume, 1.0f);
    // NaN compares false with both bounds, so a simple clamp could let it through. The volume has
    // to stay at 1.
    s.SetMasterVolume(NAN);
    EXPECT_EQ(s.values().masterVolume, 1.0f);
    s.SetLookSensitivity(100);
    EXPECT_EQ(s.values().lookSensitivity, GameSettings::kMaxSensitivity);
    // A size that is too small is not stored as given; the width remains 1280.
    s.SetWindowSize(20, 20);
    EXPECT_EQ(s.values().windowWidth, 1280);
}

TEST(GameSettings, LookSensitivityScalesTheMouseAndTheRightStickAndInvertFlipsUpAndDown) {
    testing_support::TestWorld w;
    engine::VirtualInput& input = w.input();
    GameSettings& s = w->System<GameSettings>();
    s.SetLookSensitivity(2);
    // Three pixels at 0.1 and sensitivity 2 make 0.6 across, and four make 0.8 up.
    input.MouseMove(engine::Vec2(100, 100), engine::Vec2(3, 4));
    w.Frames(1);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 0.6f);  // 0.1 a pixel, twice
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), 0.8f);
    s.SetInvertLook(true);
    // No frame has passed since the change, so inversion takes effect when the axis is read. It
    // touches only the vertical look axis.
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 0.6f);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), -0.8f);
    // Without this frame the mouse's movement would still count in Mouse Y when the stick is
    // measured.
    w.Frames(1);  // the mouse stopped
    input.GamePadAxisMoved(engine::GamePadAxis::RightY, 1.0f);
    w.Frames(1);
    // A full stick of 1 times sensitivity 2, turned over by the inversion.
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), -2.0f);
    EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 0.0f) << "only the look axes";
}

TEST(GameSettings, TheLanguageSettingRelabelsAtOnce) {
    testing_support::TestWorld w;
    // The language setting starts out following the system, so this override decides the first
    // labels. It is static and would reach other tests, hence the reset at the end.
    engine::Application::SetSystemLanguageOverride(engine::SystemLanguage::Russian);
    w.Objects(R"([{"name": "Play", "components": [{"type": "Text", "text": "Play"},
                                                 {"type": "LocalizeToRus", "_rusStr": "Играть"}]},
                  {"name": "Hidden", "active": false,
                   "components": [{"type": "Text", "text": "Quit"},
                                  {"type": "LocalizeToRus", "_rusStr": "Выход"}]},
                  {"name": "Sound", "components": [{"type": "Text"},
                     {"type": "SettingsOption", "setting": "InvertLook", "_valueText": "/Sound"}]}])");
    w.Frames(1);
    auto text = [&](const char* path) { return w.Find(path)->GetComponent<engine::Text>()->text; };
    EXPECT_EQ(text("/Play"), "Играть") << "the system's language by default";
    EXPECT_EQ(text("/Sound"), "Выкл.");
    // Shown for one frame so that the label is translated once, then hidden. It therefore holds
    // Russian text when the language changes behind it.
    w.Find("/Hidden")->SetActive(true);
    w.Frames(1);
    w.Find("/Hidden")->SetActive(false);

    w->System<GameSettings>().SetLanguage(GameLanguage::English);
    // Checked with no frame in between: LocalizeToRus labels change within the setter, while the
    // SettingsOption row needs the frame below.
    EXPECT_EQ(text("/Play"), "Play");
    w.Frames(1);
    EXPECT_EQ(text("/Sound"), "Off");
    w.Find("/Hidden")->SetActive(true);
    // Again no frame runs, so the label has to be put right as the object becomes active.
    EXPECT_EQ(text("/Hidden"), "Quit") << "a hidden label follows when it shows again";

    w->System<GameSettings>().SetLanguage(GameLanguage::Russian);
    EXPECT_EQ(text("/Play"), "Играть");
    engine::Application::SetSystemLanguageOverride(engine::SystemLanguage::English);
    EXPECT_TRUE(GameSettings::IsRussian()) << "the choice wins over the system";
    engine::Application::SetSystemLanguageOverride(std::nullopt);
}

TEST(SettingsOption, StepsThroughEachSettingsValuesAndStopsAtTheEnds) {
    testing_support::TestWorld w;
    w.Objects(R"([{"name": "Row", "components": [{"type": "Text"}, {"type": "SettingsOption", "_valueText": "/Row"}]}])");
    w.Frames(1);
    auto* row = w.Find("/Row")->GetComponent<game::SettingsOption>();
    GameSettings& s = w->System<GameSettings>();
    // The rows run in order on the same settings, so each starts where the last one for its
    // setting ended. Volume goes from 100 down three steps of 10 to 70, then stops at 100 and at
    // 0. Sensitivity moves by 0.25: 1 becomes 1.25, and nine steps down stop at 0.25. Full screen
    // flips instead of stopping, so two steps bring it back to Off.
    struct Case {
        game::GameSetting setting;
        int steps;  // Next() when positive, Previous() when negative
        const char* shows;
    } cases[] = {
        {game::GameSetting::MasterVolume, -3, "70 %"},
        {game::GameSetting::MasterVolume, 20, "100 %"},
        {game::GameSetting::MasterVolume, -20, "0 %"},
        {game::GameSetting::LookSensitivity, 1, "1.25"},
        {game::GameSetting::LookSensitivity, -9, "0.25"},
        {game::GameSetting::InvertLook, 1, "On"},
        {game::GameSetting::FullScreen, 2, "Off"},
        {game::GameSetting::Resolution, 1, "1280 x 800"},
        {game::GameSetting::Resolution, -3, "800 x 600"},
        {game::GameSetting::Resolution, 30, "2560 x 1440"},
        {game::GameSetting::Language, 1, "English"},
        {game::GameSetting::Language, 1, "Русский"},
        {game::GameSetting::Language, -2, "System"},
    };
    for (const Case& c : cases) {
        row->setting = c.setting;
        // The text is read straight after the steps with no frame between, so Next() and
        // Previous() must refresh the row themselves.
        for (int i = 0; i < std::abs(c.steps); ++i) c.steps > 0 ? row->Next() : row->Previous();
        EXPECT_EQ(w.Find("/Row")->GetComponent<engine::Text>()->text, c.shows) << c.shows;
    }
    // A stored size outside the list steps to its neighbours in it.
    s.SetWindowSize(1100, 700);
    row->setting = game::GameSetting::Resolution;
    // Next() goes to 1024, which is narrower than 1100, so neighbours in the list are not judged
    // by width alone.
    row->Next();
    EXPECT_EQ(s.values().windowWidth, 1024);
    // Set again because Next() has already replaced the odd size with one from the list.
    s.SetWindowSize(1100, 700);
    row->Previous();
    EXPECT_EQ(s.values().windowWidth, 800);
}
