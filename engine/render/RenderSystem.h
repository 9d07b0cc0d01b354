#pragma once
// RenderSystem: the world's window and renderer. Nothing opens a window by
// itself: until the app (or a test) opens a display with OpenDisplay,
// Render() does nothing and the world runs headless. From then on every
// frame's Render() call point draws the scene, the user interface and the
// overlays, writes the frame's screen captures and shows the picture (a
// hidden display draws only for captures and RenderToImage).
//
//   World world({.headless = false});
//   auto& render = world.System<RenderSystem>();
//   if (!render.OpenDisplay()) std::fprintf(stderr, "%s\n", render.error().c_str());
//   world.LoadScene(0);
//   while (!world.quitRequested) world.StepFrame(dt);
//
// Screen captures (ScreenCapture requests) are written from the frame just
// drawn, at their supersize, before the picture is shown.
//
// A visible window follows Screen's requests (full screen, windowed size)
// at the start of every frame, and the world's screen follows the window's
// size, so the picture and the interface fit a new size in the frame it
// arrives.
//
// What it draws: the enabled camera with the highest depth (ties: the first
// in the scene), the first enabled Light, mesh renderers and skinned mesh
// renderers (posed on the CPU), particle systems as camera-facing quads, the
// user interface, the stand-in advertisement video and, toggled with F3, a
// debug overlay with the frame time and the object count.
//
// Scene settings it reads:
//   "sky": false | {"top": colour, "horizon": colour, "ground": colour}
//   "ambientLight": colour | {"sky": colour, "ground": colour}
//   "fog": false | {"start": metres, "end": metres}

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/WorldSystem.h"
#include "engine/core/Math.h"
#include "engine/render/FrameData.h"
#include "engine/render/RgbaImage.h"
#include "engine/render/Window.h"

namespace engine {

class ForwardRenderer;
class GpuCache;
class UiLayer;
class Camera;
class ParticleSystem;
class Renderer;

class RenderSystem : public WorldSystem {
public:
    explicit RenderSystem(World& world);
    ~RenderSystem() override;

    /// Opens a window of the world's screen size (or of `options`' size when
    /// given) with its renderer. False, with error() saying why, when there is
    /// no display or no usable GL; the world then stays headless.
    bool OpenDisplay();
    bool OpenDisplay(const WindowOptions& options);
    void CloseDisplay();
    bool hasDisplay() const { return window_ != nullptr; }
    Window* window() const { return window_.get(); }
    const std::string& error() const { return error_; }

    /// Asks for a PNG of this frame at `supersize` times the screen
    /// resolution, written once the frame is drawn: the same request as
    /// ScreenCapture::CaptureScreenshot. While a display is open the picture
    /// is the rendered frame; without one the platform's stand-in writer
    /// answers.
    void RequestCapture(const std::string& path, int supersize = 1);
    /// Draws the scene as it stands into `out` at `width` x `height` pixels
    /// (the 2D layers scaled from the screen size). Needs a display.
    bool RenderToImage(int width, int height, RgbaImage& out, std::string& error);
    /// Captures this renderer wrote and captures it failed to write (each
    /// failure also goes to stderr with its reason).
    int capturesWritten() const { return capturesWritten_; }
    int capturesFailed() const { return capturesFailed_; }

    /// Makes the world's screen the visible window's drawable size when the
    /// window changed size (the event pump calls it on a resize).
    void SyncScreenSize();

    bool overlayVisible() const { return overlay_; }
    void SetOverlayVisible(bool visible) { overlay_ = visible; }

    /// A box for debugging aids: a unit cube under `model`, drawn in the next
    /// frame's picture (and by RenderToImage until then), then gone.
    void DrawBox(const Mat4& model, const Color& color);

    struct Stats {
        float frameMs = 0;      ///< wall time between the last two frames, smoothed
        int drawCalls = 0;      ///< of the last screen picture
        int triangles = 0;
        int meshes = 0;         ///< mesh draws gathered
        int particles = 0;      ///< particle quads gathered
        size_t objects = 0;     ///< scene objects
    };
    const Stats& stats() const { return stats_; }

    /// The largest supersize accepted for captures; larger requests are cut
    /// down to it (with a warning) so a typo cannot exhaust memory.
    static constexpr int kMaxSupersize = 8;

    // ---- WorldSystem
    bool ReadSetting(const std::string& key, const nlohmann::json& value) override;
    void ResetSettings() override;
    void BeginFrame() override;
    void Render() override;

private:
    void Close(bool handBackCaptures);
    void ApplyScreenRequests();
    void Gather();
    const Camera* GatherView();
    void GatherMeshes(const Camera& camera);
    /// Whether every sub-mesh's material is a plain opaque colour; the
    /// colours go to bakeColors_.
    bool PlainColours(const Renderer& r, size_t subMeshes);
    void GatherParticles(const Camera& camera);
    void GatherOverlay();
    void GatherVideo();
    bool DrawOffscreen(int width, int height, RgbaImage& out, std::string& error);
    bool WriteCapture(const std::string& path, int supersize, std::string& error);
    Vec2 screenSize() const;

    std::unique_ptr<Window> window_;
    std::unique_ptr<ForwardRenderer> renderer_;
    std::unique_ptr<RenderTarget> target_;
    std::unique_ptr<GpuCache> gpu_;
    std::unique_ptr<UiLayer> ui_;
    std::vector<std::pair<float, ParticleSystem*>> particleOrder_;  // reused each frame
    std::vector<Color> bakeColors_;                                  // reused each frame
    std::unique_ptr<FrameData> frame_;  // holds GL buffers: lives with the display
    LightingData settings_;
    std::string error_;
    struct DebugBox {
        Mat4 model;
        Color color;
    };
    std::vector<DebugBox> boxes_;
    bool boxesShown_ = false;  // drawn by a frame's Render: cleared at the next frame
    bool overlay_ = false;
    Stats stats_;
    std::chrono::steady_clock::time_point lastFrame_{};
    bool fontWarned_ = false;
    int capturesWritten_ = 0;
    int capturesFailed_ = 0;
    int sleepTimeout_ = 0;  // the screen sleep setting last applied
    bool appliedFullScreen_ = false;  // the Screen requests last carried out
    int appliedWidth_ = 0;
    int appliedHeight_ = 0;
};

}  // namespace engine
