// The main menu, the settings and the pause screen drawn on a small 4:3
// screen, a large 16:9 one and a phone held upright: every button lies
// wholly on the screen and is drawn there.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <cstdlib>

#include "engine/input/VirtualInput.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/OpenScreenBtn.h"
#include "game/ui/SettingsScreen.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

bool Near(const Color& a, const Color& b) {
    return std::abs(a.r - b.r) < 0.08f && std::abs(a.g - b.g) < 0.08f && std::abs(a.b - b.b) < 0.08f;
}

/// A world on a hidden display of one screen size.
struct Screen {
    Screen(int width, int height) : width(width), height(height), world(Options(width, height)) {
        WindowOptions hidden;
        hidden.width = width;
        hidden.height = height;
        hidden.visible = false;
        render = &world.System<RenderSystem>();
        opened = render->OpenDisplay(hidden);
    }
    WorldOptions Options(int w, int h) {
        WorldOptions o = testing_support::TestOptions(dir.str());
        o.screenWidth = w;
        o.screenHeight = h;
        return o;
    }
    std::string Size() const { return std::to_string(width) + "x" + std::to_string(height); }

    /// Draws the screen; with GAME_TEST_PICTURES set the picture is also
    /// written there, to look at.
    RgbaImage Draw(const std::string& what) {
        RgbaImage picture;
        std::string error;
        EXPECT_TRUE(render->RenderToImage(width, height, picture, error)) << error;
        if (const char* folder = std::getenv("GAME_TEST_PICTURES"))
            WritePng(std::string(folder) + "/" + what + "_" + Size() + ".png", picture, error);
        return picture;
    }

    /// Every active button under `top` (the screen in front) lies on the
    /// screen, and just inside each of its corners the picture shows the
    /// button's own colour. Returns how many there were.
    int CheckButtons(const RgbaImage& picture, const std::string& what, const char* top) {
        int buttons = 0;
        const Transform* root = &world.scene().Find(top)->transform();
        for (Button* button : world.scene().FindObjectsOfType<Button>()) {
            if (!button->transform().IsChildOf(*root)) continue;
            const std::string name = what + "/" + button->sceneObject().name() + " at " + Size();
            Vec2 min, max;
            button->GetComponent<RectTransform>()->ScreenBounds(min, max);
            EXPECT_GE(min.x, 0) << name;
            EXPECT_GE(min.y, 0) << name;
            EXPECT_LE(max.x, width) << name;
            EXPECT_LE(max.y, height) << name;
            const Color want = button->GetComponent<Image>()->color;
            const Vec2 inset = glm::max((max - min) * Vec2(0.12f, 0.25f), Vec2(3));
            const Vec2 corners[] = {min + inset, Vec2(min.x + inset.x, max.y - inset.y), max - inset,
                                    Vec2(max.x - inset.x, min.y + inset.y)};
            for (const Vec2& p : corners) {
                const int px = static_cast<int>(p.x), py = height - 1 - static_cast<int>(p.y);
                if (!(px >= 0 && px < width && py >= 0 && py < height)) continue;  // reported above
                EXPECT_TRUE(Near(picture.Pixel(px, py), want))
                    << name << ": the pixel at " << p.x << ", " << p.y << " is not the button's";
            }
            ++buttons;
        }
        return buttons;
    }

    testing_support::TempDir dir;
    int width, height;
    World world;
    RenderSystem* render = nullptr;
    bool opened = false;
};

constexpr struct {
    int width, height;
} kScreens[] = {{800, 600}, {1920, 1080}, {720, 1280}};

}  // namespace

TEST(MenuFitsTheScreen, EveryButtonLiesInsideTheScreenAndIsDrawnThere) {
    for (const auto& size : kScreens) {
        Screen s(size.width, size.height);
        if (!s.opened) GTEST_SKIP() << "no OpenGL context here: " << s.render->error();
        s.world.LoadScene(0);
        s.world.StepFrames(2, 0.02f);
        EXPECT_GE(s.CheckButtons(s.Draw("menu"), "menu", "/Canvas"), 4) << s.Size();

        // The settings over the menu, and their page of controls.
        s.world.scene().Find("/Canvas/SettingsButton")->GetComponent<game::OpenScreenBtn>()->Open();
        s.world.StepFrames(2, 0.02f);
        EXPECT_GE(s.CheckButtons(s.Draw("settings"), "settings", "/Settings/Main"), 14) << s.Size();
        auto settings = s.world.scene().FindObjectsOfType<game::SettingsScreen>();
        ASSERT_EQ(settings.size(), 1u);
        settings[0]->ShowControls();
        s.world.StepFrames(1, 0.02f);
        EXPECT_EQ(s.CheckButtons(s.Draw("controls"), "controls", "/Settings/Controls"), 1);
    }
}

TEST(MenuFitsTheScreen, ThePauseScreenFitsOverTheLevel) {
    for (const auto& size : kScreens) {
        Screen s(size.width, size.height);
        if (!s.opened) GTEST_SKIP() << "no OpenGL context here: " << s.render->error();
        s.world.LoadScene(1);
        s.world.StepFrames(2, 0.02f);
        s.world.System<VirtualInput>().script().Tap("Pause");
        s.world.StepFrames(2, 0.02f);
        ASSERT_TRUE(s.world.scene().Find("/PauseScreen/Panel")->activeSelf()) << s.Size();
        EXPECT_EQ(s.CheckButtons(s.Draw("pause"), "pause", "/PauseScreen"), 4) << s.Size();
    }
}
