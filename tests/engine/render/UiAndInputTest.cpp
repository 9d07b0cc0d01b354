// The user interface drawn over the scene, and the window's events reaching
// the virtual input and the UI.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/input/VirtualInput.h"
#include "engine/render/EventPump.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "tests/engine/render/DisplayFixture.h"

using namespace engine;
using render_test::At;
using render_test::Brightness;
using render_test::DisplayTest;
using render_test::IsRed;
using render_test::kHeight;
using render_test::kWidth;

namespace {

// The centre is a world position with y running up, independent of where the parent stands, and
// sizeDelta is the full size. Centre {80, 120} with size {100, 100} covers x 30 to 130 and y 70 to
// 170. The object is returned so that the caller can add its graphic.
SceneObject& MakeRect(World& w, SceneObject& parent, const char* name, Vec2 centre, Vec2 size) {
    SceneObject& o = w.CreateObject(name, &parent);
    o.transform().SetPosition(Vec3(centre, 0));
    o.AddComponent<RectTransform>().sizeDelta = size;
    return o;
}

// Takes points in the same y-up coordinates as MakeRect, so a test can sample an element by the
// numbers it was placed with.
Color Screen(const RgbaImage& image, float x, float y) { return At(image, Vec3(x, y, 0)); }

// Takes y from the top, as SDL reports it. The event is only queued here: nothing changes until a
// later StepFrame handles it. SDL_Event is a union, so motion and button events each fill their
// own member.
void PushMouse(uint32_t type, int x, int yFromTop) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = yFromTop;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = yFromTop;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    }
    SDL_PushEvent(&e);
}

}  // namespace

TEST_F(DisplayTest, UiImagesDrawOverTheSceneWithFillAndSprite) {
    AddCamera();
    SceneObject& canvas = world->CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    // A red panel at the left; a half-filled (horizontally) one at the right.
    Image& panel = MakeRect(*world, canvas, "Panel", {80, 120}, {100, 100}).AddComponent<Image>();
    panel.color = Color{1, 0, 0, 1};
    Image& bar = MakeRect(*world, canvas, "Bar", {240, 120}, {100, 100}).AddComponent<Image>();
    bar.color = Color{1, 0, 0, 1};
    bar.type = ImageType::Filled;
    bar.fillMethod = FillMethod::Horizontal;
    // The bar spans x 190 to 290, so half of it ends at 240. The samples below, at 215 and 265,
    // are the middles of the two halves.
    bar.SetFillAmount(0.5f);
    // A sprite made of two colours, top half blue and bottom half green.
    std::vector<uint8_t> pixels(4 * 4 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // Four bytes per pixel, row after row: rows 0 and 1 become blue, rows 2 and 3 green.
            uint8_t* p = &pixels[(y * 4 + x) * 4];
            p[0] = 0;
            p[1] = y < 2 ? 0 : 255;
            p[2] = y < 2 ? 255 : 0;
            p[3] = 255;
        }
    SpriteRef sprite = world->System<SpriteLibrary>().Create("test/TwoTone", 4, 4, pixels);
    ASSERT_TRUE(sprite);
    Image& icon = MakeRect(*world, canvas, "Icon", {160, 200}, {40, 40}).AddComponent<Image>();
    icon.sprite = sprite;
    world->StepFrame(0.02f);
    RgbaImage image = Draw();

    EXPECT_TRUE(IsRed(Screen(image, 80, 120)));
    EXPECT_TRUE(IsRed(Screen(image, 215, 120))) << "the filled half";
    EXPECT_FALSE(IsRed(Screen(image, 265, 120))) << "the empty half";
    // The icon covers y 180 to 220 and its colours meet at 200. Sampling 12 units to either side
    // stays clear of that boundary.
    Color top = Screen(image, 160, 212), bottom = Screen(image, 160, 188);
    EXPECT_GT(top.b, 0.8f) << "the sprite's first row is its top";
    EXPECT_GT(bottom.g, 0.8f);
}

TEST_F(DisplayTest, UiTextDrawsInItsRectangle) {
    if (Font::DefaultPath().empty()) GTEST_SKIP() << "no font installed: text is not drawn";
    // With the sky off and a black background, bright pixels can come only from the white text.
    ASSERT_NO_THROW(world->LoadSceneJson(R"({"settings": {"sky": false}, "objects": [
        {"name": "Cam", "tag": "MainCamera",
         "components": [{"type": "Camera", "backgroundColor": [0, 0, 0]}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Label", "position": [160, 120, 0], "components": [
                {"type": "RectTransform", "sizeDelta": [200, 60]},
                {"type": "Text", "text": "SAVED", "fontSize": 40, "alignment": "MiddleCenter",
                 "color": [1, 1, 1]}]}]}]})"));
    world->StepFrame(0.02f);
    RgbaImage image = Draw();
    int inside = 0, outside = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            bool bright = Brightness(image.Pixel(x, y)) > 0.5f;
            // The 200 by 60 rectangle about (160, 120), with the upper bounds left out: x 60 to
            // 259, y 90 to 149.
            bool inRect = x >= 60 && x < 260 && y >= 90 && y < 150;
            (inRect ? inside : outside) += bright;
        }
    // How many pixels the letters light depends on the installed font, so this is a loose lower
    // bound. The count outside must be exactly zero.
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);
}

TEST_F(DisplayTest, ClickInTheWindowPressesTheUiButton) {
    AddCamera();
    SceneObject& canvas = world->CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    // Covers x 60 to 140 and y 180 to 220, measured from the bottom.
    SceneObject& b = MakeRect(*world, canvas, "Button", {100, 200}, {80, 40});
    b.AddComponent<Image>();
    Button& button = b.AddComponent<Button>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    world->StepFrame(0.02f);
    // Window y runs down from the top: the button's centre is 40 below it.
    PushMouse(SDL_MOUSEBUTTONDOWN, 100, kHeight - 200);
    // Press and release are both queued before the next frame, so a click that begins and ends
    // between two frames must still count. The second frame stepped afterwards would reveal a
    // click reported twice.
    PushMouse(SDL_MOUSEBUTTONUP, 100, kHeight - 200);
    world->StepFrames(2, 0.02f);
    EXPECT_EQ(clicks, 1);
    // At x 300 this is far to the right of the button's edge at 140, so the count must stay at 1.
    PushMouse(SDL_MOUSEBUTTONDOWN, 300, 20);
    PushMouse(SDL_MOUSEBUTTONUP, 300, 20);
    world->StepFrames(2, 0.02f);
    EXPECT_EQ(clicks, 1) << "a click beside the button";
}

TEST_F(DisplayTest, WindowEventsReachTheVirtualInput) {
    auto& input = world->System<VirtualInput>();
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    // The scancode is the only key field set, so the binding has to work from the physical key.
    key.key.keysym.scancode = SDL_SCANCODE_BACKSLASH;
    SDL_PushEvent(&key);
    PushMouse(SDL_MOUSEMOTION, 30, 40);
    world->StepFrame(0.02f);
    EXPECT_TRUE(input.GetKeyDown(Key::Backslash));
    EXPECT_TRUE(input.GetKey(Key::Backslash));
    EXPECT_EQ(input.mousePosition(), Vec2(30, kHeight - 40)) << "y flipped to up";
    world->StepFrame(0.02f);
    EXPECT_FALSE(input.GetKeyDown(Key::Backslash)) << "down for one frame only";
    EXPECT_TRUE(input.GetKey(Key::Backslash));
    // The same event is reused: key-down and key-up share one union member, so the scancode is
    // still in place.
    key.type = SDL_KEYUP;
    SDL_PushEvent(&key);
    world->StepFrame(0.02f);
    EXPECT_TRUE(input.GetKeyUp(Key::Backslash));

    // Keys drive the virtual names through the default bindings.
    SDL_Event d{};
    d.type = SDL_KEYDOWN;
    d.key.keysym.scancode = SDL_SCANCODE_D;
    SDL_PushEvent(&d);
    world->StepFrame(0.02f);
    // The axis must stand at its full value after a single frame.
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 1.0f);
}

TEST_F(DisplayTest, TouchesBecomeFingersAndUiPointers) {
    auto& input = world->System<VirtualInput>();
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 987654321;
    // SDL gives finger positions as fractions of the window from its top left. A quarter down from
    // the top is therefore three quarters up in the engine's coordinates.
    e.tfinger.x = 0.25f;
    e.tfinger.y = 0.25f;
    SDL_PushEvent(&e);
    world->StepFrame(0.02f);
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 0) << "small finger numbers";
    EXPECT_EQ(input.GetTouch(0).position, Vec2(0.25f * kWidth, 0.75f * kHeight));
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    // The finger id stays in the reused event, which ties the release to the touch that began
    // above.
    e.type = SDL_FINGERUP;
    SDL_PushEvent(&e);
    world->StepFrame(0.02f);
    // A lifted finger is still listed in the frame it ends, so that its Ended phase can be read.
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(DisplayTest, F3TogglesTheDebugOverlayAndCloseAsksToQuit) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_F3;
    SDL_PushEvent(&e);
    world->StepFrame(0.02f);
    EXPECT_TRUE(render->overlayVisible());
    // A second key-down with no key-up between them must toggle again; the event's repeat field is
    // still zero.
    SDL_PushEvent(&e);
    world->StepFrame(0.02f);
    EXPECT_FALSE(render->overlayVisible());
    // Checked before the close event is sent, so that the later true can be put down to that event
    // alone.
    EXPECT_FALSE(world->quitRequested);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    world->StepFrame(0.02f);
    EXPECT_TRUE(world->quitRequested);
}

// Uses a plain test world instead of the display fixture, and a scripted axis instead of SDL
// events: the UI must read the same value there.
TEST(InputBridge, UiReadsTheVirtualAxesInEveryWorld) {
    testing_support::TestWorld w;
    auto& input = w->System<VirtualInput>();
    input.script().SetAxis("Mouse X", 0.5f);
    w.Frames(1);
    EXPECT_FLOAT_EQ(w->System<UISystem>().ReadAxis("Mouse X"), 0.5f);
}
