// The main menu drawn on a small 4:3 screen, a large 16:9 one and a phone
// held upright: every button lies wholly on the screen and is drawn there.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

bool Near(const Color& a, const Color& b) {
    return std::abs(a.r - b.r) < 0.08f && std::abs(a.g - b.g) < 0.08f && std::abs(a.b - b.b) < 0.08f;
}

}  // namespace

TEST(MenuFitsTheScreen, EveryButtonLiesInsideTheScreenAndIsDrawnThere) {
    const struct {
        int width, height;
    } screens[] = {{800, 600}, {1920, 1080}, {720, 1280}};
    for (const auto& s : screens) {
        const std::string size = std::to_string(s.width) + "x" + std::to_string(s.height);
        testing_support::TempDir dir;
        WorldOptions o = testing_support::TestOptions(dir.str());
        o.screenWidth = s.width;
        o.screenHeight = s.height;
        World world(o);
        auto& render = world.System<RenderSystem>();
        WindowOptions hidden;
        hidden.width = s.width;
        hidden.height = s.height;
        hidden.visible = false;
        if (!render.OpenDisplay(hidden)) GTEST_SKIP() << "no OpenGL context here: " << render.error();
        world.LoadScene(0);
        world.StepFrames(2, 0.02f);
        RgbaImage picture;
        std::string error;
        ASSERT_TRUE(render.RenderToImage(s.width, s.height, picture, error)) << error;

        int buttons = 0;
        for (Button* button : world.scene().FindObjectsOfType<Button>()) {
            const std::string name = button->sceneObject().name() + " at " + size;
            Vec2 min, max;
            button->GetComponent<RectTransform>()->ScreenBounds(min, max);
            EXPECT_GE(min.x, 0) << name;
            EXPECT_GE(min.y, 0) << name;
            EXPECT_LE(max.x, s.width) << name;
            EXPECT_LE(max.y, s.height) << name;
            // Just inside each corner the picture shows the button's own colour.
            const Color want = button->GetComponent<Image>()->color;
            const Vec2 inset = (max - min) * Vec2(0.12f, 0.25f);
            const Vec2 corners[] = {min + inset, Vec2(min.x + inset.x, max.y - inset.y), max - inset,
                                    Vec2(max.x - inset.x, min.y + inset.y)};
            for (const Vec2& p : corners) {
                const int px = static_cast<int>(p.x), py = s.height - 1 - static_cast<int>(p.y);
                ASSERT_TRUE(px >= 0 && px < s.width && py >= 0 && py < s.height) << name;
                EXPECT_TRUE(Near(picture.Pixel(px, py), want))
                    << name << ": the pixel at " << p.x << ", " << p.y << " is not the button's";
            }
            ++buttons;
        }
        EXPECT_GE(buttons, 2) << size;
    }
}
