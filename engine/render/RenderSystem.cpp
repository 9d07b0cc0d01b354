/*
 * Owns the window and all that draws into it, and runs each frame in three steps: gather the scene
 * into frame_, upload it, then draw it to the screen, to captures or to both. Gathering happens
 * once, so a capture shows the same frame as the window. A null window_ means there is no display;
 * settings, debug boxes and frame timing still work then. OpenDisplay() creates the GL-owning
 * members together and Close() releases them together, so code past the window_ check can use them
 * without further tests.
 */
#include "engine/render/RenderSystem.h"

#include <epoxy/gl.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "engine/core/Camera.h"
#include "engine/core/World.h"
#include "engine/platform/AdService.h"
#include "engine/platform/Application.h"
#include "engine/platform/ScreenCapture.h"
#include "engine/platform/Screen.h"
#include "engine/render/Light.h"
#include "engine/render/ForwardRenderer.h"
#include "engine/render/GpuCache.h"
#include "engine/render/UiLayer.h"

namespace engine {

namespace {

/// Pictures above this many pixels are refused as captures: a mistyped
/// supersize must not take all the memory.
constexpr double kMaxCapturePixels = 40.0e6;

// Reads a colour from an array of 3 or 4 numbers or from a hex string, and throws on anything
// else. Array parts are taken as they stand, without a clamp. "#ff8000" becomes 1, 0.502, 0 with
// alpha 1, since a missing alpha means opaque.
Color ReadColor(const nlohmann::json& j) {
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float v[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) throw std::runtime_error("a colour's parts must be numbers");
            v[i] = j[i].get<float>();
        }
        return Color{v[0], v[1], v[2], v[3]};
    }
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
            s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
            // The digits were checked above, so std::stoi cannot fail here.
            auto part = [&](size_t at) { return std::stoi(s.substr(at, 2), nullptr, 16) / 255.0f; };
            return Color{part(1), part(3), part(5), s.size() == 9 ? part(7) : 1.0f};
        }
    }
    throw std::runtime_error("expected a colour: [r, g, b], [r, g, b, a] or \"#rrggbb\"");
}

// Throws on a misspelt key, which would otherwise be ignored without a word.
void CheckKeys(const nlohmann::json& j, std::initializer_list<const char*> keys) {
    for (auto& [key, value] : j.items()) {
        bool known = false;
        for (const char* k : keys) known = known || key == k;
        if (!known) throw std::runtime_error("unknown entry \"" + key + "\"");
    }
}

// The key must be present, so callers test contains() first: operator[] on a const json does not
// handle a missing one.
float ReadFloat(const nlohmann::json& j, const char* key) {
    if (!j[key].is_number()) throw std::runtime_error(std::string("\"") + key + "\" must be a number");
    return j[key].get<float>();
}

}  // namespace

RenderSystem::RenderSystem(World& world) : WorldSystem(world) {}

RenderSystem::~RenderSystem() {
    // The world takes its systems down in reverse order, so the platform's
    // capture queue (a later system) is already gone: leave it alone.
    Close(false);
}

bool RenderSystem::OpenDisplay() {
    WindowOptions o;
    o.title = Application::productName();
    o.width = world().options().screenWidth;
    o.height = world().options().screenHeight;
    return OpenDisplay(o);
}

bool RenderSystem::OpenDisplay(const WindowOptions& options) {
    // Opening again replaces the old display. When opening fails, window_ stays null and error_
    // tells why.
    CloseDisplay();
    error_.clear();
    window_ = Window::Open(options, error_);
    if (!window_) return false;
    renderer_ = std::make_unique<ForwardRenderer>();
    if (!renderer_->Init(window_->gles(), error_)) {
        error_ = "the renderer cannot start: " + error_;
        // The renderer goes before the window, whose GL context it was set up in.
        renderer_.reset();
        window_.reset();
        return false;
    }
    // A missing font is no reason to fail. The flag outlives the display, so opening it again does
    // not repeat the warning.
    if (!renderer_->fontLoaded() && !fontWarned_) {
        std::fprintf(stderr, "warning: text will not be drawn: %s\n",
                     renderer_->fontError().c_str());
        fontWarned_ = true;
    }
    target_ = std::make_unique<RenderTarget>();
    frame_ = std::make_unique<FrameData>();
    gpu_ = std::make_unique<GpuCache>(world().options().contentRoot);
    ui_ = std::make_unique<UiLayer>();
    // The new window has had no requests applied yet. Resetting these records makes the next
    // visible BeginFrame() compare against a fresh state and carry them out again.
    sleepTimeout_ = SleepTimeout::SystemSetting;
    appliedFullScreen_ = false;
    appliedWidth_ = appliedHeight_ = 0;
    SyncScreenSize();
    if (auto* capture = world().FindSystem<ScreenCapture>()) {
        // The writer holds `this`, which is why CloseDisplay() takes it back from the capture
        // queue.
        capture->SetWriter([this](const ScreenCapture::Request& r, std::string& error) {
            return WriteCapture(r.path.string(), r.supersize, error);
        });
    }
    return true;
}

void RenderSystem::CloseDisplay() { Close(true); }

void RenderSystem::Close(bool handBackCaptures) {
    // Makes a second call harmless, such as the destructor's after CloseDisplay().
    if (!window_) return;
    if (handBackCaptures)
        if (auto* capture = world().FindSystem<ScreenCapture>()) capture->SetWriter(nullptr);
    window_->MakeCurrent();
    // GL objects go while their context is still current.
    frame_.reset();
    target_.reset();
    gpu_.reset();
    ui_.reset();
    renderer_.reset();
    window_.reset();
}

// ------------------------------------------------------------------ settings

bool RenderSystem::ReadSetting(const std::string& key, const nlohmann::json& value) {
    // Returns true for a key it has handled and false for one it does not know; a bad value for a
    // known key throws. Entries left out of an object keep their present values.
    if (key == "sky") {
        if (value.is_boolean()) {
            // Switches the sky on or off and leaves its colours alone.
            settings_.sky = value.get<bool>();
            return true;
        }
        if (!value.is_object()) throw std::runtime_error("expected false or {\"top\", \"horizon\", \"ground\"}");
        CheckKeys(value, {"top", "horizon", "ground"});
        settings_.sky = true;
        if (value.contains("top")) settings_.skyTop = ReadColor(value["top"]);
        if (value.contains("horizon")) settings_.skyHorizon = ReadColor(value["horizon"]);
        if (value.contains("ground")) settings_.skyGround = ReadColor(value["ground"]);
        return true;
    }
    if (key == "ambientLight") {
        if (value.is_object()) {
            CheckKeys(value, {"sky", "ground"});
            if (value.contains("sky")) settings_.ambientSky = ReadColor(value["sky"]);
            if (value.contains("ground")) settings_.ambientGround = ReadColor(value["ground"]);
        } else {
            // A single colour lights from above and below alike.
            settings_.ambientSky = settings_.ambientGround = ReadColor(value);
        }
        return true;
    }
    if (key == "fog") {
        // Start and end both 0 stand for no fog. A plain true falls through to the error, as it
        // gives no distances.
        if (value.is_boolean() && !value.get<bool>()) {
            settings_.fogStart = settings_.fogEnd = 0;
            return true;
        }
        if (!value.is_object()) throw std::runtime_error("expected false or {\"start\", \"end\"}");
        CheckKeys(value, {"start", "end"});
        if (value.contains("start")) settings_.fogStart = ReadFloat(value, "start");
        if (value.contains("end")) settings_.fogEnd = ReadFloat(value, "end");
        // The check covers the combined values: with a start of 10 already set, {"end": 40} passes
        // and {"end": 5} is refused.
        if (settings_.fogStart < 0 || settings_.fogEnd <= settings_.fogStart)
            throw std::runtime_error("fog needs 0 <= start < end");
        return true;
    }
    return false;
}

void RenderSystem::ResetSettings() { settings_ = LightingData{}; }

// ------------------------------------------------------------------ the frame

void RenderSystem::BeginFrame() {
    // Boxes are cleared once a Render() has seen them; those added since then stay for the next
    // one.
    if (boxesShown_) boxes_.clear();
    boxesShown_ = false;
    if (!window_) return;
    if (!window_->visible()) return;
    // Compared with the last value applied, so the window is called on a change and not every
    // frame.
    if (Screen::sleepTimeout() != sleepTimeout_) {
        sleepTimeout_ = Screen::sleepTimeout();
        window_->SetScreenSaver(sleepTimeout_ != SleepTimeout::NeverSleep);
    }
    ApplyScreenRequests();
}

void RenderSystem::ApplyScreenRequests() {
    // Each request is carried out once: a display that refuses one is not
    // asked again every frame.
    const bool full = Screen::fullScreen();
    const int w = Screen::requestedWidth(), h = Screen::requestedHeight();
    const bool sizeAsked = w != appliedWidth_ || h != appliedHeight_;
    // The new state is recorded before the call, whatever comes of it.
    if (full != appliedFullScreen_) {
        appliedFullScreen_ = full;
        window_->SetFullScreen(full);
        // Back in a window: the size asked for, not the one before.
        if (!full) window_->SetSize(w, h);
    }
    // In full screen the size is just noted. The branch above applies it on the way back to a
    // window.
    if (sizeAsked) {
        appliedWidth_ = w;
        appliedHeight_ = h;
        if (!full) window_->SetSize(w, h);
    }
    SyncScreenSize();
}

void RenderSystem::SyncScreenSize() {
    // A hidden display draws at the size it was asked for.
    if (!window_ || !window_->visible()) return;
    window_->RefreshSize();
    // The world is told on a real change of size, not each frame.
    if (window_->width() != world().options().screenWidth ||
        window_->height() != world().options().screenHeight)
        world().SetScreenSize(window_->width(), window_->height());
}

// Queues a box for the next Render(). If the last batch has been shown and BeginFrame() has not
// run since, it is cleared first, so old boxes do not pile up.
void RenderSystem::DrawBox(const Mat4& model, const Color& color) {
    if (boxesShown_) {
        boxes_.clear();
        boxesShown_ = false;
    }
    boxes_.push_back(DebugBox{model, color});
}

Vec2 RenderSystem::screenSize() const {
    return Vec2(static_cast<float>(world().options().screenWidth),
                static_cast<float>(world().options().screenHeight));
}

// Times the frame, then gathers, uploads, draws and presents. A hidden window skips the drawing
// unless a capture is waiting.
void RenderSystem::Render() {
    auto now = std::chrono::steady_clock::now();
    // The first call has no earlier time to measure from.
    if (lastFrame_.time_since_epoch().count() != 0) {
        float ms = std::chrono::duration<float, std::milli>(now - lastFrame_).count();
        // Smooths the figure, as a raw one would flicker: after 16 ms, a frame of 26 ms gives 14.4
        // + 2.6 = 17 ms.
        stats_.frameMs = stats_.frameMs == 0 ? ms : stats_.frameMs * 0.9f + ms * 0.1f;
    }
    lastFrame_ = now;
    stats_.objects = world().scene().objectCount();
    // Set before the window test, so that boxes are also cleared when there is no display.
    boxesShown_ = true;

    if (!window_) return;
    auto* capture = world().FindSystem<ScreenCapture>();
    const bool capturing = capture && !capture->pending().empty();
    const bool visible = window_->visible();
    if (!visible && !capturing) return;
    window_->MakeCurrent();
    Gather();
    renderer_->Upload(*frame_);
    if (visible) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        renderer_->Draw(*frame_, window_->width(), window_->height(), screenSize());
        // Copied right after the window's draw, so drawing for captures does not change these
        // figures.
        stats_.drawCalls = renderer_->stats().drawCalls;
        stats_.triangles = renderer_->stats().triangles;
    }
    // The captures read this frame back; the platform's own Render would
    // find nothing left to do.
    if (capturing) capture->Fulfil();
    // Has to follow the captures: the draws in frame_ point at cache entries which this call may
    // erase.
    gpu_->EndFrame();
    if (visible) {
        // A capture binds a target of its own, so the window's framebuffer is bound again before
        // the swap.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        window_->SwapBuffers();
    }
}

// Rebuilds frame_ from the current scene. The view comes first because meshes and particles are
// tested and measured against it; without a camera both are left out, while boxes, interface and
// overlay are still gathered.
void RenderSystem::Gather() {
    frame_->Clear();
    // A copy, so the light that GatherView() finds does not end up in the settings.
    frame_->lighting = settings_;
    // GatherParticles() may return early or not run at all, and last frame's count must not
    // remain.
    stats_.particles = 0;
    if (const Camera* camera = GatherView()) {
        GatherMeshes(*camera);
        GatherParticles(*camera);
    }
    for (const DebugBox& b : boxes_) {
        MeshDraw d;
        d.mesh = &renderer_->box();
        d.model = b.model;
        d.color = b.color;
        (b.color.a < 1.0f ? frame_->transparent : frame_->opaque).push_back(d);
    }
    if (frame_->view.valid) {
        const Mat4& v = frame_->view.view;
        for (MeshDraw& d : frame_->transparent) d.viewDepth = (v * d.model[3]).z;
        std::sort(frame_->transparent.begin(), frame_->transparent.end(),
                  [](const MeshDraw& a, const MeshDraw& b) { return a.viewDepth > b.viewDepth; });
    }
    stats_.meshes = static_cast<int>(frame_->opaque.size() + frame_->transparent.size());
    ui_->Gather(world(), *renderer_, frame_->ui);
    // The video and the overlay both paint into frame_->top, in this order.
    GatherVideo();
    GatherOverlay();
}

// Picks the camera and the light in one walk over the active objects. The enabled camera with the
// highest depth wins and a tie keeps the first found: of depths 0, 1, 1 it is the second. Null
// means no camera, and view.valid is then not set.
const Camera* RenderSystem::GatherView() {
    Camera* camera = nullptr;
    Light* light = nullptr;
    world().scene().ForEachObject([&](SceneObject& o) {
        if (!o.activeInHierarchy()) return;
        for (const auto& c : o.components()) {
            if (c->IsExactly<Camera>()) {
                auto* cam = static_cast<Camera*>(c.get());
                if (cam->enabled() && (!camera || cam->depth > camera->depth)) camera = cam;
            } else if (c->IsExactly<Light>()) {
                auto* l = static_cast<Light*>(c.get());
                if (l->enabled() && !light) light = l;
            }
        }
    });
    if (light) {
        frame_->lighting.hasLight = true;
        frame_->lighting.direction = light->direction();
        // Gives the shading a usable direction when the light's own comes out as zero.
        if (frame_->lighting.direction == Vec3(0)) frame_->lighting.direction = math::kDown;
        // Intensity is multiplied in here, so the renderer gets one finished colour; a negative
        // one counts as 0.
        frame_->lighting.color =
            Vec3(light->color.r, light->color.g, light->color.b) * std::max(0.0f, light->intensity);
    }
    if (camera) {
        frame_->view.valid = true;
        frame_->view.view = camera->viewMatrix();
        frame_->view.projection = camera->projectionMatrix();
        frame_->view.position = camera->transform().position();
        frame_->view.background = camera->backgroundColor;
    }
    return camera;
}

// Adds the statistics panel in the top left corner. It is gathered before the drawing, so draw
// calls and triangles are those of the last frame drawn to the window.
void RenderSystem::GatherOverlay() {
    if (!overlay_) return;
    char text[256];
    // 20 ms shows as 50 fps; before the first measurement it shows 0 instead of dividing by it.
    float fps = stats_.frameMs > 0 ? 1000.0f / stats_.frameMs : 0.0f;
    std::snprintf(text, sizeof text,
                  "frame %.2f ms (%.0f fps)\nobjects %zu   meshes %d   particles %d\n"
                  "draw calls %d   triangles %d",
                  stats_.frameMs, fps, stats_.objects, stats_.meshes, stats_.particles,
                  stats_.drawCalls, stats_.triangles);
    Painter2D p = renderer_->Painter(frame_->top);
    const Vec2 screen = screenSize();
    const float size = 16.0f, pad = 8.0f;
    const float lineHeight = renderer_->font().LineHeight(size);
    // The height is for the three lines in the format above, so a fourth would need more. Y runs
    // upwards from the bottom edge, hence the subtraction from screen.y.
    const float width = 330.0f, height = lineHeight * 3 + pad * 2;
    p.Rect(pad, screen.y - pad - height, width, height, Color{0, 0, 0, 0.6f});
    p.Text(text, size,
           Font::Box{pad * 2, screen.y - pad * 2, 0, 0, TextAlign::Left, TextVAlign::Top},
           Color{1, 1, 1, 1});
}

// Paints the advertisement that is showing: title, placement, countdown, progress bar and skip
// box. It reads the video's state and does not advance it.
void RenderSystem::GatherVideo() {
    auto* ads = world().FindSystem<AdService>();
    if (!ads || !ads->isShowing()) return;
    const AdVideo& v = ads->video();
    frame_->video = true;
    frame_->videoTime = v.elapsed;
    Painter2D p = renderer_->Painter(frame_->top);
    const Vec2 screen = screenSize();
    // Sizes are laid out for 1280 by 720 and scaled by the tighter side: 1920 by 1080 gives 1.5,
    // 1280 by 1440 gives 1.
    const float unit = std::min(screen.x / 1280.0f, screen.y / 720.0f);
    const Color white{1, 1, 1, 1}, dim{1, 1, 1, 0.75f};
    p.Text("Advertisement", 64 * unit,
           Font::Box{0, screen.y * 0.5f + 20 * unit, screen.x, 0, TextAlign::Center,
                     TextVAlign::Bottom},
           white);
    p.Text(v.placementId, 28 * unit,
           Font::Box{0, screen.y * 0.5f, screen.x, 0, TextAlign::Center, TextVAlign::Top}, dim);

    char text[64];
    const float margin = 24 * unit, size = 26 * unit;
    // Rounded up, so 4.2 seconds left reads "5 s" and 0 appears just when the time is over.
    std::snprintf(text, sizeof text, "%d s", static_cast<int>(std::ceil(v.remaining())));
    p.Text(text, size,
           Font::Box{screen.x - margin, margin + 14 * unit, 0, 0, TextAlign::Right,
                     TextVAlign::Bottom},
           dim);
    // Progress along the bottom edge.
    const float done = v.duration > 0 ? std::clamp(v.elapsed / v.duration, 0.0f, 1.0f) : 1.0f;
    // The dark strip is the full width and the bright one covers the share played: 7.5 of 30
    // seconds fills a quarter. A duration of 0 fills it all.
    p.Rect(0, 0, screen.x, 6 * unit, Color{0, 0, 0, 0.5f});
    p.Rect(0, 0, screen.x * done, 6 * unit, Color{1, 0.85f, 0.2f, 1});

    if (v.skipAfter < 0) return;  // this one cannot be skipped
    const float boxW = 190 * unit, boxH = 56 * unit;
    const float bx = screen.x - margin - boxW, by = screen.y - margin - boxH;
    p.Rect(bx, by, boxW, boxH, Color{0, 0, 0, 0.55f});
    // Until skipping is allowed the box has no frame and shows a dim countdown.
    if (v.canSkip()) {
        p.Frame(bx, by, boxW, boxH, 2 * unit, white);
        std::snprintf(text, sizeof text, "Skip \u25B6");
    } else {
        std::snprintf(text, sizeof text, "Skip in %d", static_cast<int>(std::ceil(v.untilSkip())));
    }
    p.Text(text, size, Font::Box{bx, by, boxW, boxH, TextAlign::Center, TextVAlign::Middle},
           v.canSkip() ? white : dim);
}

// ------------------------------------------------------------------ captures

void RenderSystem::RequestCapture(const std::string& path, int supersize) {
    // Just queues the request; the file is written when a later Fulfil() calls WriteCapture().
    // Without a ScreenCapture system nothing happens.
    if (auto* capture = world().FindSystem<ScreenCapture>()) capture->Enqueue(path, supersize);
}

// Gathers the scene afresh instead of using the last frame, so it can be called outside Render().
// It counts as a frame for the GPU cache.
bool RenderSystem::RenderToImage(int width, int height, RgbaImage& out, std::string& error) {
    if (!window_) {
        error = "there is no display";
        return false;
    }
    window_->MakeCurrent();
    Gather();
    renderer_->Upload(*frame_);
    bool ok = DrawOffscreen(width, height, out, error);
    // Called even when drawing failed, since gathering has already used the cache.
    gpu_->EndFrame();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return ok;
}

// Draws frame_ as last gathered and uploaded, and leaves the target bound, so callers bind
// framebuffer 0 afterwards. If the target cannot be made, `out` is left untouched.
bool RenderSystem::DrawOffscreen(int width, int height, RgbaImage& out, std::string& error) {
    if (!target_->Create(width, height, error)) return false;
    target_->Bind();
    // The logical screen size stays the same at any pixel size, so a larger picture gains detail
    // without a new layout.
    renderer_->Draw(*frame_, width, height, screenSize());
    target_->ReadPixels(out.rgba);
    out.width = width;
    out.height = height;
    return true;
}

// Called through the capture queue while Render() is under way, so it relies on the frame gathered
// there and gathers nothing itself. Each call adds one to either the written or the failed count.
bool RenderSystem::WriteCapture(const std::string& path, int supersize, std::string& error) {
    if (!window_) {
        error = "there is no display";
        ++capturesFailed_;
        return false;
    }
    window_->MakeCurrent();
    const int w = world().options().screenWidth, h = world().options().screenHeight;
    const int gpuLimit = MaxRenderTargetSize();
    int s = std::clamp(supersize, 1, kMaxSupersize);
    // Lowers the factor until the picture fits the pixel limit and the GPU. At 2560 by 1440 a
    // factor of 4 means 59.0 million pixels, too many, while 3 means 33.2 million. The product is
    // taken in double because it could overflow an int. It stops at 1 even if that is still too
    // large.
    while (s > 1 && (static_cast<double>(w) * s * h * s > kMaxCapturePixels || w * s > gpuLimit ||
                     h * s > gpuLimit))
        --s;
    if (s != supersize)
        std::fprintf(stderr, "warning: capture %s: supersize %d taken as %d\n", path.c_str(),
                     supersize, s);
    RgbaImage image;
    // A failed draw skips the writing, so `error` keeps the first cause.
    bool ok = DrawOffscreen(w * s, h * s, image, error) && WritePng(path, image, error);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ++(ok ? capturesWritten_ : capturesFailed_);
    // A big capture target is not worth keeping around for the next one.
    if (target_->width() > w || target_->height() > h) target_ = std::make_unique<RenderTarget>();
    return ok;
}

// Before the platform's screen capture (1000), so captures find this frame
// drawn.
REGISTER_WORLD_SYSTEM(RenderSystem, 990);

}  // namespace engine
