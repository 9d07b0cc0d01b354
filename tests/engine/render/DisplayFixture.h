#pragma once
// A world with a hidden display for drawing tests. Where no OpenGL context
// can be made (no display, no offscreen EGL) the test is skipped with the
// reason, never passed silently.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Camera.h"
#include "engine/core/World.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSystem.h"
#include "tests/support/TestWorld.h"

namespace render_test {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override { Open(false); }

    /// Makes the world and its hidden display; skips the test without GL.
    void Open(bool gles) {
        render = nullptr;
        world.reset();
        auto o = testing_support::TestOptions(dataDir.str(), 7);
        o.screenWidth = kWidth;
        o.screenHeight = kHeight;
        world = std::make_unique<engine::World>(o);
        render = &world->System<engine::RenderSystem>();
        engine::WindowOptions w;
        w.width = kWidth;
        w.height = kHeight;
        w.visible = false;
        w.gles = gles;
        if (!render->OpenDisplay(w))
            GTEST_SKIP() << "no " << (gles ? "OpenGL ES 3.0" : "OpenGL 3.3")
                         << " context can be made here: " << render->error();
    }

    /// A camera at the origin looking along +z, tagged "MainCamera".
    engine::Camera& AddCamera() {
        engine::SceneObject& o = world->CreateObject("Main Camera");
        o.SetTag("MainCamera");
        return o.AddComponent<engine::Camera>();
    }
    engine::Light& AddSun(const engine::Vec3& euler) {
        engine::SceneObject& o = world->CreateObject("Sun");
        o.transform().SetEulerAngles(euler);
        return o.AddComponent<engine::Light>();
    }

    engine::RgbaImage Draw() {
        engine::RgbaImage image;
        std::string error;
        EXPECT_TRUE(render->RenderToImage(kWidth, kHeight, image, error)) << error;
        return image;
    }

    testing_support::TempDir dataDir;
    std::unique_ptr<engine::World> world;
    engine::RenderSystem* render = nullptr;
};

/// The pixel at a screen point (pixels from the bottom-left corner).
inline engine::Color At(const engine::RgbaImage& image, const engine::Vec3& screen) {
    return image.Pixel(static_cast<int>(screen.x), image.height - 1 - static_cast<int>(screen.y));
}
inline bool IsRed(const engine::Color& c) { return c.r > 0.3f && c.r > 2 * c.g && c.r > 2 * c.b; }
inline float Brightness(const engine::Color& c) { return (c.r + c.g + c.b) / 3.0f; }

}  // namespace render_test
