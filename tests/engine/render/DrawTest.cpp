/*
 * Draws debug boxes, sky, overlay, captures and ad video on a hidden display and checks pixels of
 * the pictures read back. The usual order is camera and light, one StepFrame, boxes, Draw, then a
 * look at the pixel WorldToScreenPoint names. A box lasts until the frame is over, so it is queued
 * after the step when Draw takes the picture, but before the step when a requested capture does.
 * World, renderer and data folder come from the DisplayTest fixture; the one test without it
 * covers a renderer that has no display.
 */
#include <gtest/gtest.h>

#include <stb_image.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/platform/AdService.h"
#include "engine/platform/ScreenCapture.h"
#include "tests/engine/render/DisplayFixture.h"

using namespace engine;
using render_test::At;
using render_test::Brightness;
using render_test::DisplayTest;
using render_test::IsRed;
using render_test::kHeight;
using render_test::kWidth;

namespace {

// Scales first and moves second, so `p` stays the centre of the box. Tests aim at the near face,
// half a size closer to the camera: a unit box at z 5 shows its face at 4.5, one of size 3 at z 8
// shows it at 6.5.
Mat4 At3(const Vec3& p, float size = 1.0f) {
    return glm::scale(glm::translate(Mat4(1), p), Vec3(size));
}

/// Every file and folder below `root`, sorted.
std::vector<std::filesystem::path> FilesBelow(const std::filesystem::path& root) {
    std::vector<std::filesystem::path> out;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        out.push_back(entry.path());
    // The directory iterator promises no order; sorting lets two listings be compared with ==.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

TEST_F(DisplayTest, RedBoxAheadShowsRedAndTheCornerShowsSky) {
    Camera& camera = AddCamera();
    AddSun({50, 30, 0});
    world->StepFrame(0.02f);
    render->DrawBox(At3({0, 0, 5}), Color{1, 0, 0, 1});
    RgbaImage image = Draw();
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);

    // WorldToScreenPoint counts y from the bottom while image rows count from the top; At flips
    // the row. Direct Pixel calls such as the corner below use image rows as they are.
    Color box = At(image, camera.WorldToScreenPoint({0, 0, 4.5f}));
    EXPECT_TRUE(IsRed(box)) << box.r << " " << box.g << " " << box.b;
    // The top corner looks up into the sky: blue over red, nothing of the box.
    Color corner = image.Pixel(1, 1);
    EXPECT_GT(corner.b, corner.r);
    EXPECT_FALSE(IsRed(corner));
}

TEST_F(DisplayTest, WithoutSkyTheCameraBackgroundFillsTheBack) {
    ASSERT_NO_THROW(world->LoadSceneJson(R"({"settings": {"sky": false}, "objects": [
        {"name": "Cam", "tag": "MainCamera",
         "components": [{"type": "Camera", "backgroundColor": [0.2, 0.6, 0.4]}]}]})"));
    world->StepFrame(0.02f);
    RgbaImage image = Draw();
    Color c = image.Pixel(5, 5);
    // One step of an 8-bit channel is allowed: 0.2, 0.6 and 0.4 are exactly 51, 153 and 102 of
    // 255, so a result one level off still passes.
    EXPECT_NEAR(c.r, 0.2f, 1.0f / 255);
    EXPECT_NEAR(c.g, 0.6f, 1.0f / 255);
    EXPECT_NEAR(c.b, 0.4f, 1.0f / 255);
}

TEST_F(DisplayTest, FaceTowardTheLightIsBrighterThanAmbientOnly) {
    Camera& camera = AddCamera();
    // The sun shines along +z, straight onto the face the camera sees.
    Light& sun = AddSun({0, 0, 0});
    world->StepFrame(0.02f);
    const Vec3 point = camera.WorldToScreenPoint({0, 0, 4.5f});
    struct Case {
        float intensity;
        float brightness;
    } cases[] = {{0.0f, 0}, {0.5f, 0}, {1.0f, 0}};
    // Taken by non-const reference because the loop stores each measured brightness in the table,
    // and the checks after it compare neighbouring cases.
    for (Case& c : cases) {
        sun.intensity = c.intensity;
        render->DrawBox(At3({0, 0, 5}), Color{0.8f, 0.8f, 0.8f, 1});
        c.brightness = Brightness(At(Draw(), point));
    }
    EXPECT_GT(cases[0].brightness, 0.05f) << "ambient light alone still shows the box";
    EXPECT_GT(cases[1].brightness, cases[0].brightness + 0.1f);
    EXPECT_GT(cases[2].brightness, cases[1].brightness + 0.1f);
}

TEST_F(DisplayTest, NearerOpaqueBoxHidesTheFartherOne) {
    Camera& camera = AddCamera();
    AddSun({50, 30, 0});
    world->StepFrame(0.02f);
    // Drawn far-first and near-first: depth decides, not order.
    for (bool nearFirst : {false, true}) {
        if (nearFirst) render->DrawBox(At3({0, 0, 4}), Color{1, 0, 0, 1});
        // The blue box is three times as large and spans z 6.5 to 9.5, so it fills the view behind
        // the red one. A renderer that merely painted in call order would show blue here when
        // `nearFirst` is true.
        render->DrawBox(At3({0, 0, 8}, 3), Color{0, 0, 1, 1});
        if (!nearFirst) render->DrawBox(At3({0, 0, 4}), Color{1, 0, 0, 1});
        RgbaImage image = Draw();
        EXPECT_TRUE(IsRed(At(image, camera.WorldToScreenPoint({0, 0, 3.5f})))) << nearFirst;
        world->StepFrame(0.02f);  // debug boxes last one frame
    }
}

TEST_F(DisplayTest, TransparentBoxBlendsWithWhatIsBehind) {
    Camera& camera = AddCamera();
    AddSun({0, 0, 0});
    world->StepFrame(0.02f);
    // The point lies on the camera's axis, so the same pixel looks through the blue box's near
    // face at 3.5 and onto the red box's face at 6.5.
    const Vec3 point = camera.WorldToScreenPoint({0, 0, 3.5f});
    render->DrawBox(At3({0, 0, 8}, 3), Color{1, 0, 0, 1});
    Color opaqueRed = At(Draw(), point);
    // No frame is stepped between the two pictures, so the red box is still queued and only the
    // half-transparent blue one is new. Red must drop by more than 0.1 against the first picture
    // yet stay above 0.2: covered, but not hidden.
    render->DrawBox(At3({0, 0, 4}), Color{0, 0, 1, 0.5f});
    Color blended = At(Draw(), point);
    EXPECT_GT(blended.b, 0.2f);
    EXPECT_GT(blended.r, 0.2f);
    EXPECT_LT(blended.r, opaqueRed.r - 0.1f);
}

TEST_F(DisplayTest, NoCameraStillDrawsWithoutFailing) {
    world->StepFrame(0.02f);
    RgbaImage image = Draw();
    EXPECT_EQ(image.width, kWidth);
    // Even with no camera to draw from, the picture has to come out filled: an alpha byte of 253
    // or more passes.
    EXPECT_GT(image.Pixel(10, 10).a, 0.99f);
}

TEST_F(DisplayTest, DebugOverlayDarkensItsCornerAndWritesText) {
    AddCamera();
    world->StepFrame(0.02f);
    // Averages the brightness of the top-left patch, x 12 to 199 and y 12 to 59 in image rows, and
    // counts pixels above 0.85. `n` grows with the inner loop and ends at 188 * 48 = 9024, the
    // divisor of the mean.
    auto cornerStats = [&](const RgbaImage& image, float& mean, int& bright) {
        mean = 0;
        bright = 0;
        int n = 0;
        for (int y = 12; y < 60; ++y)
            for (int x = 12; x < 200; ++x, ++n) {
                float b = Brightness(image.Pixel(x, y));
                mean += b;
                bright += b > 0.85f;
            }
        mean /= static_cast<float>(n);
    };
    float plain = 0, shown = 0;
    int plainBright = 0, shownBright = 0;
    cornerStats(Draw(), plain, plainBright);
    render->SetOverlayVisible(true);
    cornerStats(Draw(), shown, shownBright);
    // Checked before the font test below, so the dark panel is still covered on a machine where
    // the text cannot be drawn.
    EXPECT_LT(shown, plain - 0.1f);
    if (Font::DefaultPath().empty()) GTEST_SKIP() << "no font installed: the text is not drawn";
    EXPECT_GT(shownBright, 50) << "white text on the dark panel";
    EXPECT_EQ(plainBright, 0);
}

TEST_F(DisplayTest, CaptureWritesTheRenderedFrameAtSupersizeTimesTheScreen) {
    Camera& camera = AddCamera();
    AddSun({50, 30, 0});
    struct Case {
        int supersize;
        int width, height;
    } cases[] = {{1, kWidth, kHeight}, {2, 2 * kWidth, 2 * kHeight}, {0, kWidth, kHeight}};
    // Supersize 0 is expected to give the same size as 1. The number is part of the file name, so
    // no case can pass on a picture left by an earlier one.
    for (const Case& c : cases) {
        std::string path = (dataDir.path() / ("shot" + std::to_string(c.supersize) + ".png")).string();
        render->RequestCapture(path, c.supersize);
        EXPECT_FALSE(std::filesystem::exists(path)) << "written at the end of the frame, not before";
        // Queued before the step because the capture is rendered inside StepFrame; a box added
        // afterwards would miss it.
        render->DrawBox(At3({0, 0, 5}), Color{1, 0, 0, 1});
        world->StepFrame(0.02f);
        RgbaImage png;
        std::string error;
        ASSERT_TRUE(ReadImage(path, png, error)) << error;
        EXPECT_EQ(png.width, c.width) << c.supersize;
        EXPECT_EQ(png.height, c.height) << c.supersize;
        // The drawn frame, not a stand-in: the box is red, the sky is not.
        Vec3 p = camera.WorldToScreenPoint({0, 0, 4.5f}) * static_cast<float>(png.width / kWidth);
        EXPECT_TRUE(IsRed(At(png, p))) << c.supersize;
        EXPECT_FALSE(IsRed(png.Pixel(1, 1)));
    }
    // These counters run over the whole test: one capture for each of the three cases.
    EXPECT_EQ(render->capturesWritten(), 3);
    EXPECT_EQ(render->capturesFailed(), 0);
}

TEST_F(DisplayTest, CaptureIntoMissingFolderFailsAndLeavesNoFile) {
    AddCamera();
    const std::filesystem::path folder = dataDir.path() / "no-such-folder";
    // Listed before the request, so anything the failed write leaves behind shows up as a
    // difference in the comparison below.
    const std::vector<std::filesystem::path> before = FilesBelow(dataDir.path());
    render->RequestCapture((folder / "shot.png").string(), 1);
    world->StepFrame(0.02f);
    EXPECT_EQ(render->capturesFailed(), 1);
    EXPECT_FALSE(std::filesystem::exists(folder)) << "the folder is not made on the way";
    // Whatever name the temporary file goes by, nothing of the write is left.
    EXPECT_EQ(FilesBelow(dataDir.path()), before);
    EXPECT_TRUE(world->logLines().empty()) << "capture problems go to stderr, not the game's log";
}

TEST_F(DisplayTest, ClosingTheDisplayHandsCapturesBackToThePlatform) {
    AddCamera();
    render->CloseDisplay();
    std::string path = (dataDir.path() / "shot.png").string();
    render->RequestCapture(path, 1);
    world->StepFrame(0.02f);
    EXPECT_TRUE(std::filesystem::exists(path));
    // The picture exists although the renderer counts nothing: its counters cover just the
    // captures it writes itself.
    EXPECT_EQ(render->capturesWritten(), 0);
}

TEST_F(DisplayTest, AdVideoCoversTheSceneAndEscapeSkipsItOnceAllowed) {
    AddCamera();
    AddSun({50, 30, 0});
    auto& ads = world->System<AdService>();
    ads.Initialize("test-game");
    world->StepFrame(0.02f);
    RgbaImage scene = Draw();
    ads.Show("video");
    world->StepFrame(0.02f);
    ASSERT_TRUE(ads.isShowing());
    RgbaImage video = Draw();
    double diff = 0;
    // Bytes are widened to int before the subtraction, so the difference can be negative and abs
    // works. The mean includes alpha; where alpha is equal in both pictures, a mean of 20 needs
    // about 26.7 per colour channel.
    for (size_t i = 0; i < scene.rgba.size(); ++i) diff += std::abs(scene.rgba[i] - video.rgba[i]);
    EXPECT_GT(diff / static_cast<double>(scene.rgba.size()), 20.0) << "the video hides the scene";

    // SDL copies the event into its queue, so the local may go out of scope. The key is not
    // handled here but in the frames stepped afterwards.
    auto pushEscape = [] {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_ESCAPE;
        e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
        SDL_PushEvent(&e);
    };
    pushEscape();  // too early: the video cannot be skipped yet
    world->StepFrames(2, 0.02f);
    EXPECT_TRUE(ads.isShowing());
    while (!ads.video().canSkip()) world->StepFrame(0.05f);
    // The same key as before; what has changed is that the loop above has stepped time forward
    // until canSkip() holds.
    pushEscape();
    world->StepFrames(2, 0.02f);
    EXPECT_FALSE(ads.isShowing());
    RgbaImage after = Draw();
    // Compared byte for byte although many frames have passed since `scene` was taken, so nothing
    // in this scene may change with time.
    EXPECT_EQ(after.rgba, scene.rgba);
}

TEST_F(DisplayTest, EsContextDrawsTheSameScene) {
    // SetUp has already opened a desktop GL world; Open drops it and starts afresh, so camera and
    // light must be added after this call.
    Open(true);
    // GTEST_SKIP inside Open returns from Open alone. Without this check the body would go on to
    // draw with no context.
    if (IsSkipped()) return;
    Camera& camera = AddCamera();
    AddSun({50, 30, 0});
    world->StepFrame(0.02f);
    render->DrawBox(At3({0, 0, 5}), Color{1, 0, 0, 1});
    RgbaImage image = Draw();
    EXPECT_TRUE(IsRed(At(image, camera.WorldToScreenPoint({0, 0, 4.5f}))));
    EXPECT_GT(image.Pixel(1, 1).b, image.Pixel(1, 1).r);
}

TEST(RenderHeadless, WithoutDisplayCapturesAreLeftToThePlatform) {
    testing_support::TestWorld w;
    // OpenDisplay is not called in this test, so the renderer has nothing to draw with.
    auto& render = w->System<RenderSystem>();
    std::string path = (w.dataDir.path() / "shot.png").string();
    render.RequestCapture(path, 2);
    w.Frames(1);
    int width = 0, height = 0, channels = 0;
    // Reads just the image header, which is enough to tell that a real picture was written.
    EXPECT_TRUE(stbi_info(path.c_str(), &width, &height, &channels));
    EXPECT_EQ(render.capturesWritten() + render.capturesFailed(), 0);
    RgbaImage image;
    std::string error;
    EXPECT_FALSE(render.RenderToImage(16, 16, image, error));
    EXPECT_FALSE(error.empty());
}

TEST_F(DisplayTest, PicturesAreOpaqueEvenWhereThingsBlend) {
    AddCamera();
    world->StepFrame(0.02f);
    render->DrawBox(glm::scale(glm::translate(Mat4(1), Vec3(0, 0, 4)), Vec3(2)), Color{0, 0, 1, 0.3f});
    render->SetOverlayVisible(true);  // half-transparent panel and soft text edges
    RgbaImage image = Draw();
    bool opaque = true;
    // Alpha is the fourth byte of a pixel: indices 3, 7, 11 and so on. The results are gathered in
    // one flag so that a failure is reported once, not for up to 76800 pixels.
    for (size_t i = 3; i < image.rgba.size(); i += 4) opaque = opaque && image.rgba[i] == 255;
    EXPECT_TRUE(opaque);
}
