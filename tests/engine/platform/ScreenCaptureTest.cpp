/*
 * Checks screenshot requests from name to PNG file. CaptureScreenshot tests the name, joins it to
 * the data folder and queues a request; the end of the frame passes the queued requests to a
 * writer and empties the queue. Without an installed writer, the worlds here write a picture of
 * one colour, the camera's background or black. The fixture's screen is just 40 by 30, which keeps
 * the pixel checks small.
 */
#include <gtest/gtest.h>

#include <stb_image.h>

#include "engine/core/Camera.h"
#include "engine/platform/ScreenCapture.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
};

// Asks for 3 channels whatever the file holds, so rgb has width * height * 3 bytes. A missing file
// leaves size 0 and no bytes, and the ASSERTs on the size then stop a test before it touches a
// pixel.
Image Load(const std::filesystem::path& p) {
    Image img;
    int channels = 0;
    unsigned char* data = stbi_load(p.c_str(), &img.width, &img.height, &channels, 3);
    if (data) {
        img.rgb.assign(data, data + img.width * img.height * 3);
        stbi_image_free(data);
    }
    return img;
}

struct SmallScreen : ::testing::Test {
    // dir comes first: the world's options need its path, and since members are destroyed in
    // reverse order, the world is gone before the folder.
    testing_support::TempDir dir;
    World world{[&] {
        WorldOptions o = testing_support::TestOptions(dir.str());
        o.screenWidth = 40;
        o.screenHeight = 30;
        return o;
    }()};
};

}  // namespace

TEST_F(SmallScreen, HeadlessCaptureIsTheBackgroundColourAtSupersizeResolution) {
    SceneObject& cam = world.CreateObject("Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<Camera>().backgroundColor = Color{1.0f, 0.5f, 0.0f, 1.0f};

    ScreenCapture::CaptureScreenshot("Screenshot_0.png", 4);
    std::filesystem::path file = dir.path() / "Screenshot_0.png";
    EXPECT_FALSE(std::filesystem::exists(file));  // written at the end of the frame
    world.StepFrame(0.02f);
    Image img = Load(file);
    // 40 * 4 by 30 * 4. In the colour below, 0.5 * 255 is 127.5 and rounds up to 128.
    ASSERT_EQ(img.width, 160);
    ASSERT_EQ(img.height, 120);
    for (size_t i = 0; i < img.rgb.size(); i += 3) {
        ASSERT_EQ(img.rgb[i], 255);
        ASSERT_EQ(img.rgb[i + 1], 128);
        ASSERT_EQ(img.rgb[i + 2], 0);
    }
}

TEST_F(SmallScreen, WithoutACameraTheCaptureIsBlackAndSupersizeIsAtLeastOne) {
    ScreenCapture::CaptureScreenshot("a.png", 0);
    world.StepFrame(0.02f);
    Image img = Load(dir.path() / "a.png");
    // A supersize of 0 is raised to 1, so the size is that of the screen.
    ASSERT_EQ(img.width, 40);
    ASSERT_EQ(img.height, 30);
    EXPECT_EQ(img.rgb[0] + img.rgb[1] + img.rgb[2], 0);
    EXPECT_TRUE(world.System<ScreenCapture>().pending().empty());
}

TEST_F(SmallScreen, AnInstalledWriterReceivesTheRequests) {
    std::vector<ScreenCapture::Request> seen;
    world.System<ScreenCapture>().SetWriter([&](const ScreenCapture::Request& r, std::string&) {
        seen.push_back(r);
        return true;
    });
    ScreenCapture::CaptureScreenshot("Screenshot_3.png", 2);
    // The app's --screenshot: a path the user chose, taken as given.
    world.System<ScreenCapture>().Enqueue("/tmp/elsewhere.png", 99);
    world.StepFrame(0.02f);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].path, dir.path() / "Screenshot_3.png");
    EXPECT_EQ(seen[0].supersize, 2);
    EXPECT_EQ(seen[1].path, "/tmp/elsewhere.png");
    // Enqueue takes the path as given but still limits the supersize, here from 99 to 16.
    EXPECT_EQ(seen[1].supersize, 16);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "Screenshot_3.png"));
}

TEST_F(SmallScreen, ImpossibleSizesAreRefusedWithAMessage) {
    std::string error;
    EXPECT_FALSE(ScreenCapture::WriteSolidPng(dir.path() / "x.png", 20000, 10, Color{}, error));
    EXPECT_NE(error.find("20000"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "x.png"));
}

TEST_F(SmallScreen, OnlyPlainPngNamesInTheDataFolderAreTaken) {
    testing_support::TempDir outside;
    std::filesystem::create_directory(dir.path() / "sub");
    // Refused are relative and absolute paths, other endings, names that start with a dot,
    // backslashes and control characters.
    const std::string refused[] = {
        "../x.png",
        "../../x.png",
        "sub/x.png",
        "shots/new.png",
        (outside.path() / "x.png").string(),
        "prefs.json",
        "saveSlot0.1.0_0",
        "Screenshot_1",
        ".png",
        ".hidden.png",
        "",
        std::string("a\nb.png"),
        "..\\x.png",
    };
    for (const std::string& name : refused) {
        EXPECT_FALSE(ScreenCapture::IsScreenshotName(name)) << name;
        // A refused name queues nothing, so the frame below has no write to do and the folders
        // stay as they were.
        ScreenCapture::CaptureScreenshot(name, 1);
    }
    EXPECT_TRUE(world.System<ScreenCapture>().pending().empty());
    world.StepFrame(0.02f);
    EXPECT_FALSE(std::filesystem::exists(outside.path() / "x.png"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "shots"));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "sub"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "prefs.json"));
    EXPECT_NE(world.logLines().back().find("not a plain file name ending in .png"),
              std::string::npos);

    for (const char* name : {"Screenshot_0.png", "my shot.png", "x.png"})
        EXPECT_TRUE(ScreenCapture::IsScreenshotName(name)) << name;
}
