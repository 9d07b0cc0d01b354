/*
 * Loads small scenes from JSON text and a sample file into a test world and checks what the loader
 * accepts, rejects and stores, without a window. Settings fragments go through one helper that
 * wraps them in a scene with no objects, so the fragment is the only thing that varies. Rejected
 * ones must raise a ContentError whose text is then searched for the scene name and a phrase for
 * the case.
 */
#include <gtest/gtest.h>

#include "engine/core/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSystem.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Splices the fragment in as raw JSON, so it must be a complete value: {"fog": false} becomes
// {"settings": {"fog": false}, "objects": []}.
std::string SceneWith(const std::string& settings) {
    return R"({"settings": )" + settings + R"(, "objects": []})";
}

}  // namespace

TEST(RenderSettings, GoodSettingsLoad) {
    testing_support::TestWorld w;
    const char* good[] = {
        R"({"sky": false})",
        R"({"sky": {"top": [0.1, 0.2, 0.3], "horizon": "#c0d0e0", "ground": [0.2, 0.2, 0.2, 1]}})",
        R"({"ambientLight": [0.3, 0.3, 0.3]})",
        R"({"ambientLight": {"sky": [0.4, 0.4, 0.5], "ground": "#332211"}})",
        R"({"fog": false})",
        R"({"fog": {"start": 10, "end": 80}})",
    };
    for (const char* s : good) EXPECT_NO_THROW(w->LoadSceneJson(SceneWith(s))) << s;
}

TEST(RenderSettings, BadSettingsAreContentErrorsNamingTheEntry) {
    testing_support::TestWorld w;
    struct Case {
        const char* settings;
        const char* mentions;
    } cases[] = {
        {R"({"sky": 3})", "settings.sky"},
        {R"({"sky": {"top": [1, 2]}})", "colour"},
        {R"({"sky": {"zenith": [1, 1, 1]}})", "zenith"},
        {R"({"ambientLight": "blue"})", "colour"},
        {R"({"ambientLight": {"sky": ["a", 0, 0]}})", "numbers"},
        {R"({"fog": {"start": 50, "end": 10}})", "start < end"},
        {R"({"fog": {"start": "near"}})", "start"},
        {R"({"fog": true})", "settings.fog"},
    };
    for (const Case& c : cases) {
        try {
            // The second argument is the name the message must carry; the scene itself comes from
            // the first.
            w->LoadSceneJson(SceneWith(c.settings), "scenes/Bad.json");
            // Reached only when loading returned normally. Without it an accepted bad setting
            // would pass unnoticed.
            ADD_FAILURE() << "accepted " << c.settings;
        } catch (const ContentError& e) {
            std::string m = e.what();
            EXPECT_NE(m.find("scenes/Bad.json"), std::string::npos) << m;
            EXPECT_NE(m.find(c.mentions), std::string::npos) << m;
        }
    }
}

TEST(RenderSettings, LightFieldsComeFromSceneData) {
    testing_support::TestWorld w;
    w->LoadSceneJson(R"({"objects": [{"name": "Sun", "rotation": [90, 0, 0],
        "components": [{"type": "Light", "color": [1, 0.5, 0.25], "intensity": 2}]}]})");
    Light* light = w->scene().FindObjectOfType<Light>();
    ASSERT_NE(light, nullptr);
    // Three components were given, so alpha must come out as 1. The fractions are exact in binary,
    // which allows plain equality.
    EXPECT_EQ(light->color, (Color{1, 0.5f, 0.25f, 1}));
    EXPECT_FLOAT_EQ(light->intensity, 2);
    // Pitched 90 degrees down, it shines straight down.
    EXPECT_NEAR(light->direction().y, -1, 1e-5f);
}

// The engine's own sample scene: the game's scenes carry game components,
// which the engine's tests do not link.
constexpr const char* kSampleScene = "scenes/Placeholder.json";

TEST(RenderSettings, HeadlessWorldNeverOpensADisplay) {
    testing_support::TestWorld w;
    w->LoadSceneFile(kSampleScene);
    w.Frames(5);
    auto& render = w->System<RenderSystem>();
    // The objects are still counted after five frames although nothing is drawn.
    EXPECT_FALSE(render.hasDisplay());
    EXPECT_EQ(render.stats().drawCalls, 0);
    EXPECT_EQ(render.stats().objects, w->scene().objectCount());
}

TEST(PlaceholderContent, SampleSceneHasAMainCameraAndALight) {
    testing_support::TestWorld w;
    ASSERT_NO_THROW(w->LoadSceneFile(kSampleScene));
    EXPECT_NE(w->scene().MainCamera(), nullptr);
    EXPECT_NE(w->scene().FindObjectOfType<Light>(), nullptr);
}
