#include <gtest/gtest.h>

#include <stb_image.h>

#include <filesystem>

#include "tests/engine/render/DisplayFixture.h"

using namespace engine;
using render_test::At;
using render_test::Brightness;
using render_test::DisplayTest;
using render_test::IsRed;
using render_test::kHeight;
using render_test::kWidth;

namespace {

Mat4 At3(const Vec3& p, float size = 1.0f) {
    return glm::scale(glm::translate(Mat4(1), p), Vec3(size));
}

}  // namespace

TEST_F(DisplayTest, RedBoxAheadShowsRedAndTheCornerShowsSky) {
    Camera& camera = AddCamera();
    AddSun({50, 30, 0});
    world->StepFrame(0.02f);
    render->DrawBox(At3({0, 0, 5}), Color{1, 0, 0, 1});
    Image image = Draw();
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);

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
    Image image = Draw();
    Color c = image.Pixel(5, 5);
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
        render->DrawBox(At3({0, 0, 8}, 3), Color{0, 0, 1, 1});
        if (!nearFirst) render->DrawBox(At3({0, 0, 4}), Color{1, 0, 0, 1});
        Image image = Draw();
        EXPECT_TRUE(IsRed(At(image, camera.WorldToScreenPoint({0, 0, 3.5f})))) << nearFirst;
        world->StepFrame(0.02f);  // debug boxes last one frame
    }
}

TEST_F(DisplayTest, TransparentBoxBlendsWithWhatIsBehind) {
    Camera& camera = AddCamera();
    AddSun({0, 0, 0});
    world->StepFrame(0.02f);
    const Vec3 point = camera.WorldToScreenPoint({0, 0, 3.5f});
    render->DrawBox(At3({0, 0, 8}, 3), Color{1, 0, 0, 1});
    Color opaqueRed = At(Draw(), point);
    render->DrawBox(At3({0, 0, 4}), Color{0, 0, 1, 0.5f});
    Color blended = At(Draw(), point);
    EXPECT_GT(blended.b, 0.2f);
    EXPECT_GT(blended.r, 0.2f);
    EXPECT_LT(blended.r, opaqueRed.r - 0.1f);
}

TEST_F(DisplayTest, NoCameraStillDrawsWithoutFailing) {
    world->StepFrame(0.02f);
    Image image = Draw();
    EXPECT_EQ(image.width, kWidth);
    EXPECT_GT(image.Pixel(10, 10).a, 0.99f);
}

TEST_F(DisplayTest, DebugOverlayDarkensItsCornerAndWritesText) {
    AddCamera();
    world->StepFrame(0.02f);
    auto cornerStats = [&](const Image& image, float& mean, int& bright) {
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
    EXPECT_LT(shown, plain - 0.1f);
    if (Font::DefaultPath().empty()) GTEST_SKIP() << "no font installed: the text is not drawn";
    EXPECT_GT(shownBright, 50) << "white text on the dark panel";
    EXPECT_EQ(plainBright, 0);
}

TEST_F(DisplayTest, CaptureWritesPngAtSupersizeTimesTheScreen) {
    AddCamera();
    struct Case {
        int supersize;
        int width, height;
    } cases[] = {{1, kWidth, kHeight}, {2, 2 * kWidth, 2 * kHeight}, {0, kWidth, kHeight},
                 {-3, kWidth, kHeight}};
    for (const Case& c : cases) {
        std::string path = (dataDir.path() / ("shot" + std::to_string(c.supersize) + ".png")).string();
        ASSERT_TRUE(render->RequestCapture(path, c.supersize));
        EXPECT_FALSE(std::filesystem::exists(path)) << "written at the end of the frame, not before";
        world->StepFrame(0.02f);
        int w = 0, h = 0, channels = 0;
        ASSERT_TRUE(stbi_info(path.c_str(), &w, &h, &channels)) << path;
        EXPECT_EQ(w, c.width) << c.supersize;
        EXPECT_EQ(h, c.height) << c.supersize;
    }
    EXPECT_EQ(render->capturesWritten(), 4);
    EXPECT_EQ(render->capturesFailed(), 0);
}

TEST_F(DisplayTest, CaptureIntoMissingFolderFailsAndLeavesNoFile) {
    AddCamera();
    std::string path = (dataDir.path() / "no-such-folder" / "shot.png").string();
    render->RequestCapture(path, 1);
    world->StepFrame(0.02f);
    EXPECT_EQ(render->capturesFailed(), 1);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    EXPECT_TRUE(world->logLines().empty()) << "capture problems go to stderr, not the game's log";
}

TEST_F(DisplayTest, EsContextDrawsTheSameScene) {
    Open(true);
    if (IsSkipped()) return;
    Camera& camera = AddCamera();
    AddSun({50, 30, 0});
    world->StepFrame(0.02f);
    render->DrawBox(At3({0, 0, 5}), Color{1, 0, 0, 1});
    Image image = Draw();
    EXPECT_TRUE(IsRed(At(image, camera.WorldToScreenPoint({0, 0, 4.5f}))));
    EXPECT_GT(image.Pixel(1, 1).b, image.Pixel(1, 1).r);
}

TEST(RenderHeadless, CaptureWithoutDisplayFailsCleanly) {
    testing_support::TestWorld w;
    auto& render = w->System<RenderSystem>();
    testing_support::TempDir dir;
    std::string path = (dir.path() / "shot.png").string();
    EXPECT_FALSE(render.RequestCapture(path, 2));
    w.Frames(2);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(render.capturesFailed(), 1);
    Image image;
    std::string error;
    EXPECT_FALSE(render.RenderToImage(16, 16, image, error));
    EXPECT_FALSE(error.empty());
}
