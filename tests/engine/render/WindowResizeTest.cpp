// A visible, resizable window (under a display such as xvfb-run; skipped
// where there is none): the Screen requests resize it and make it full
// screen, and the world's screen and the interface follow in that frame.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/platform/Screen.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/render/DisplayFixture.h"

using namespace engine;

namespace {

struct VisibleWindow : ::testing::Test {
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no display to open a window on";
        world = std::make_unique<World>(testing_support::TestOptions(dir.str()));
        render = &world->System<RenderSystem>();
        WindowOptions o;
        o.width = 640;
        o.height = 480;
        if (!render->OpenDisplay(o)) GTEST_SKIP() << "no window here: " << render->error();
        world->LoadSceneJson(R"({"objects": [{"name": "C", "components": [{"type": "Canvas"},
            {"type": "CanvasScaler", "referenceResolution": [1280, 720], "screenMatchMode": "Expand"}],
          "children": [{"name": "Corner", "components": [{"type": "RectTransform", "anchorMin": [1, 1],
              "anchorMax": [1, 1], "anchoredPosition": [-50, -50], "pivot": [0.5, 0.5]}]}]}]})");
    }
    Vec3 Corner() { return world->scene().Find("/C/Corner")->transform().position(); }

    testing_support::TempDir dir;
    std::unique_ptr<World> world;
    RenderSystem* render = nullptr;
};

}  // namespace

TEST_F(VisibleWindow, AWindowSizeRequestResizesTheScreenAndTheInterface) {
    world->StepFrame(0.02f);
    EXPECT_EQ(world->options().screenWidth, 640);
    Screen::SetResolution(800, 600);
    // The window manager may take a frame or two to answer.
    for (int i = 0; i < 20 && world->options().screenWidth != 800; ++i) world->StepFrame(0.02f);
    EXPECT_EQ(render->window()->width(), 800);
    EXPECT_EQ(world->options().screenWidth, 800);
    EXPECT_EQ(world->options().screenHeight, 600);
    // The corner element is drawn against the new size in the same frame.
    const float scale = CanvasScaler::ScaleFactor({800, 600}, {1280, 720}, ScreenMatchMode::Expand, 0);
    EXPECT_NEAR(Corner().x, 800 - 50 * scale, 1e-3f);
    EXPECT_NEAR(Corner().y, 600 - 50 * scale, 1e-3f);
}

TEST_F(VisibleWindow, FullScreenFillsTheDisplayAndComesBackToTheWindow) {
    world->StepFrame(0.02f);
    Screen::SetFullScreen(true);
    for (int i = 0; i < 20 && world->options().screenWidth == 640; ++i) world->StepFrame(0.02f);
    EXPECT_TRUE(render->window()->fullScreen());
    EXPECT_NE(world->options().screenWidth, 640) << "the display's size";
    Screen::SetFullScreen(false);
    for (int i = 0; i < 20 && world->options().screenWidth != 640; ++i) world->StepFrame(0.02f);
    EXPECT_FALSE(render->window()->fullScreen());
    EXPECT_EQ(world->options().screenWidth, 640);
}
