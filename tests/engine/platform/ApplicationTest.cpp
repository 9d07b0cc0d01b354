/*
 * Checks how the engine answers questions about its surroundings: language, platform, data folder,
 * version, screen and the list of scenes. The calls are static, yet their answers come from the
 * current world, its options or the process environment. A test that needs a world builds it
 * first, and environment variables are unset after use because they would outlive the test in the
 * same process.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/platform/Application.h"
#include "engine/platform/SceneLoader.h"
#include "engine/platform/Screen.h"
#include "tests/support/TestWorld.h"

using namespace engine;

// The language is the part before the first _, . or @, matched whole and without regard to case:
// RU_ru gives ru, while rus is no known code. C and POSIX count as English.
TEST(Application, LanguageComesFromTheLocaleName) {
    struct Case {
        const char* locale;
        SystemLanguage language;
    } cases[] = {
        {"ru_RU.UTF-8", SystemLanguage::Russian}, {"ru", SystemLanguage::Russian},
        {"RU_ru", SystemLanguage::Russian},       {"en_US.UTF-8", SystemLanguage::English},
        {"de_DE@euro", SystemLanguage::German},   {"C", SystemLanguage::English},
        {"C.UTF-8", SystemLanguage::English},     {"POSIX", SystemLanguage::English},
        {"", SystemLanguage::Unknown},            {"xx_YY", SystemLanguage::Unknown},
        {"rus", SystemLanguage::Unknown},         {"pt_BR", SystemLanguage::Portuguese},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Application::LanguageFromLocale(c.locale), c.language) << c.locale;
}

TEST(Application, LanguageAndPlatformCanBeFixedForOneWorld) {
    {
        testing_support::TestWorld w;
        Application::SetSystemLanguageOverride(SystemLanguage::Russian);
        Application::SetPlatformOverride(RuntimePlatform::Android);
        EXPECT_EQ(Application::systemLanguage(), SystemLanguage::Russian);
        EXPECT_EQ(Application::platform(), RuntimePlatform::Android);
        // The overrides must outlast a scene change, but they end with the world, so the next one
        // is back on the real platform.
        w->LoadSceneJson(R"({"objects": []})");
        EXPECT_EQ(Application::platform(), RuntimePlatform::Android);
    }
    testing_support::TestWorld fresh;
    EXPECT_EQ(Application::platform(), RuntimePlatform::LinuxPlayer);
    setenv("LC_ALL", "ru_RU.UTF-8", 1);
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::Russian);
    unsetenv("LC_ALL");
}

TEST(Application, DataFolderPrefersTheWorldOptionThenTheEnvironment) {
    WorldOptions o;
    o.dataDir = "/tmp/from-option";
    setenv("GAME_DATA_DIR", "/tmp/from-env", 1);
    EXPECT_EQ(Application::DataFolderFor(o), "/tmp/from-option");
    // Each source is taken away in turn to uncover the next: option, GAME_DATA_DIR, then
    // XDG_DATA_HOME. The first two name the folder itself; the last gets a Survival subfolder.
    o.dataDir.clear();
    EXPECT_EQ(Application::DataFolderFor(o), "/tmp/from-env");
    unsetenv("GAME_DATA_DIR");
    setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
    EXPECT_EQ(Application::DataFolderFor(o), "/tmp/xdg/Survival");
    unsetenv("XDG_DATA_HOME");

    testing_support::TestWorld w;
    EXPECT_EQ(Application::persistentDataPath(), w.dataDir.str());
    testing_support::TempDir parent;
    // Neither new nor data exists yet, so both levels have to be created on the way.
    World fresh(testing_support::TestOptions((parent.path() / "new" / "data").string()));
    EXPECT_TRUE(std::filesystem::is_directory(Application::persistentDataPath()));
}

TEST(Application, NameVersionAndQuit) {
    testing_support::TestWorld w;
    EXPECT_EQ(Application::productName(), "Survival");
    EXPECT_EQ(Application::version(), GAME_VERSION_STRING);
    EXPECT_FALSE(w->quitRequested);
    Application::Quit();
    EXPECT_TRUE(w->quitRequested);
}

TEST(Screen, SizeAndSleepTimeoutLastTheRun) {
    testing_support::TempDir dir;
    WorldOptions o = testing_support::TestOptions(dir.str());
    o.screenWidth = 1920;
    o.screenHeight = 1080;
    World world(o);
    EXPECT_EQ(Screen::width(), 1920);
    EXPECT_EQ(Screen::height(), 1080);
    EXPECT_EQ(Screen::sleepTimeout(), SleepTimeout::SystemSetting);
    Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
    world.LoadSceneJson(R"({"objects": []})");
    EXPECT_EQ(Screen::sleepTimeout(), SleepTimeout::NeverSleep);
}

TEST(SceneLoader, LoadsABuildSceneAtTheEndOfTheFrameAndRefusesOthers) {
    testing_support::TempDir content;
    std::filesystem::create_directories(content.path() / "scenes");
    std::ofstream(content.path() / "build.json") << R"({"scenes": ["scenes/a.json", "scenes/b.json"]})";
    std::ofstream(content.path() / "scenes/a.json") << R"({"objects": [{"name": "A"}]})";
    std::ofstream(content.path() / "scenes/b.json") << R"({"objects": [{"name": "B"}]})";
    testing_support::TempDir data;
    WorldOptions o = testing_support::TestOptions(data.str());
    o.contentRoot = content.str();
    World world(o);
    world.LoadScene(0);
    EXPECT_EQ(SceneLoader::sceneCount(), 2);
    EXPECT_EQ(SceneLoader::activeSceneIndex(), 0);

    testing::internal::CaptureStderr();
    // Two scenes in build.json give the indices 0 and 1, so 2 is just past the end. A refused
    // index returns false and is named on stderr.
    EXPECT_FALSE(SceneLoader::Load(2));
    EXPECT_FALSE(SceneLoader::Load(-1));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("build index 2"), std::string::npos);

    // True means accepted, not loaded: A stays in place until StepFrame swaps the scenes, so code
    // that runs after Load in the same frame still sees the old objects.
    EXPECT_TRUE(SceneLoader::Load(1));
    EXPECT_NE(world.scene().Find("A"), nullptr);  // not yet
    world.StepFrame(0.02f);
    EXPECT_EQ(world.scene().Find("A"), nullptr);
    EXPECT_NE(world.scene().Find("B"), nullptr);
    EXPECT_EQ(SceneLoader::activeSceneIndex(), 1);
}
