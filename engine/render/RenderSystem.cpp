#include "engine/render/RenderSystem.h"

#include <epoxy/gl.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "engine/core/Camera.h"
#include "engine/core/World.h"
#include "engine/render/EventPump.h"
#include "engine/render/Light.h"
#include "engine/render/ForwardRenderer.h"

namespace engine {

namespace {

/// Pictures above this many pixels are refused as captures: a mistyped
/// supersize must not take all the memory.
constexpr double kMaxCapturePixels = 40.0e6;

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
            auto part = [&](size_t at) { return std::stoi(s.substr(at, 2), nullptr, 16) / 255.0f; };
            return Color{part(1), part(3), part(5), s.size() == 9 ? part(7) : 1.0f};
        }
    }
    throw std::runtime_error("expected a colour: [r, g, b], [r, g, b, a] or \"#rrggbb\"");
}

void CheckKeys(const nlohmann::json& j, std::initializer_list<const char*> keys) {
    for (auto& [key, value] : j.items()) {
        bool known = false;
        for (const char* k : keys) known = known || key == k;
        if (!known) throw std::runtime_error("unknown entry \"" + key + "\"");
    }
}

float ReadFloat(const nlohmann::json& j, const char* key) {
    if (!j[key].is_number()) throw std::runtime_error(std::string("\"") + key + "\" must be a number");
    return j[key].get<float>();
}

}  // namespace

RenderSystem::RenderSystem(World& world) : WorldSystem(world) {}

RenderSystem::~RenderSystem() { CloseDisplay(); }

bool RenderSystem::OpenDisplay() {
    WindowOptions o;
    o.width = world().options().screenWidth;
    o.height = world().options().screenHeight;
    return OpenDisplay(o);
}

bool RenderSystem::OpenDisplay(const WindowOptions& options) {
    CloseDisplay();
    error_.clear();
    window_ = Window::Open(options, error_);
    if (!window_) return false;
    renderer_ = std::make_unique<ForwardRenderer>();
    if (!renderer_->Init(window_->gles(), error_)) {
        error_ = "the renderer cannot start: " + error_;
        renderer_.reset();
        window_.reset();
        return false;
    }
    if (!renderer_->fontLoaded() && !fontWarned_) {
        std::fprintf(stderr, "warning: text will not be drawn: %s\n",
                     renderer_->fontError().c_str());
        fontWarned_ = true;
    }
    events_ = std::make_unique<EventPump>();
    target_ = std::make_unique<RenderTarget>();
    frame_ = std::make_unique<FrameData>();
    return true;
}

void RenderSystem::CloseDisplay() {
    if (!window_) return;
    window_->MakeCurrent();
    // GL objects go while their context is still current.
    frame_.reset();
    target_.reset();
    renderer_.reset();
    events_.reset();
    window_.reset();
}

// ------------------------------------------------------------------ settings

bool RenderSystem::ReadSetting(const std::string& key, const nlohmann::json& value) {
    if (key == "sky") {
        if (value.is_boolean()) {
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
            settings_.ambientSky = settings_.ambientGround = ReadColor(value);
        }
        return true;
    }
    if (key == "fog") {
        if (value.is_boolean() && !value.get<bool>()) {
            settings_.fogStart = settings_.fogEnd = 0;
            return true;
        }
        if (!value.is_object()) throw std::runtime_error("expected false or {\"start\", \"end\"}");
        CheckKeys(value, {"start", "end"});
        if (value.contains("start")) settings_.fogStart = ReadFloat(value, "start");
        if (value.contains("end")) settings_.fogEnd = ReadFloat(value, "end");
        if (settings_.fogStart < 0 || settings_.fogEnd <= settings_.fogStart)
            throw std::runtime_error("fog needs 0 <= start < end");
        return true;
    }
    return false;
}

void RenderSystem::ResetSettings() { settings_ = LightingData{}; }

// ------------------------------------------------------------------ the frame

void RenderSystem::BeginFrame() {
    boxes_.clear();
    if (!window_) return;
    EventPump::Result r;
    events_->Pump(world(), r);
    if (r.quit) world().quitRequested = true;
    if (r.toggleOverlay) overlay_ = !overlay_;
    if (r.resized) window_->RefreshSize();
}

void RenderSystem::DrawBox(const Mat4& model, const Color& color) {
    boxes_.push_back(DebugBox{model, color});
}

Vec2 RenderSystem::screenSize() const {
    return Vec2(static_cast<float>(world().options().screenWidth),
                static_cast<float>(world().options().screenHeight));
}

void RenderSystem::Render() {
    auto now = std::chrono::steady_clock::now();
    if (lastFrame_.time_since_epoch().count() != 0) {
        float ms = std::chrono::duration<float, std::milli>(now - lastFrame_).count();
        stats_.frameMs = stats_.frameMs == 0 ? ms : stats_.frameMs * 0.9f + ms * 0.1f;
    }
    lastFrame_ = now;
    stats_.objects = world().scene().objectCount();

    if (!window_) {
        for (const Capture& c : captures_) {
            std::fprintf(stderr, "error: cannot capture %s: there is no display\n", c.path.c_str());
            ++capturesFailed_;
        }
        captures_.clear();
        return;
    }
    const bool visible = window_->visible();
    if (!visible && captures_.empty()) return;
    window_->MakeCurrent();
    Gather();
    renderer_->Upload(*frame_);
    if (visible) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        renderer_->Draw(*frame_, window_->width(), window_->height(), screenSize());
        stats_.drawCalls = renderer_->stats().drawCalls;
        stats_.triangles = renderer_->stats().triangles;
    }
    WriteCaptures();
    if (visible) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        window_->SwapBuffers();
    }
}

void RenderSystem::Gather() {
    frame_->Clear();
    frame_->lighting = settings_;
    GatherView();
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
    GatherOverlay();
}

void RenderSystem::GatherView() {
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
        if (frame_->lighting.direction == Vec3(0)) frame_->lighting.direction = math::kDown;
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
}

void RenderSystem::GatherOverlay() {
    if (!overlay_) return;
    char text[256];
    float fps = stats_.frameMs > 0 ? 1000.0f / stats_.frameMs : 0.0f;
    std::snprintf(text, sizeof text,
                  "frame %.2f ms (%.0f fps)\nobjects %zu   meshes %d\ndraw calls %d   triangles %d",
                  stats_.frameMs, fps, stats_.objects, stats_.meshes, stats_.drawCalls,
                  stats_.triangles);
    Painter2D p = renderer_->Painter(frame_->top);
    const Vec2 screen = screenSize();
    const float size = 16.0f, pad = 8.0f;
    const float lineHeight = renderer_->font().LineHeight(size);
    const float width = 300.0f, height = lineHeight * 3 + pad * 2;
    p.Rect(pad, screen.y - pad - height, width, height, Color{0, 0, 0, 0.6f});
    p.Text(text, size,
           Font::Box{pad * 2, screen.y - pad * 2, 0, 0, TextAlign::Left, TextVAlign::Top},
           Color{1, 1, 1, 1});
}

// ------------------------------------------------------------------ captures

bool RenderSystem::RequestCapture(std::string path, int supersize) {
    if (!window_) {
        std::fprintf(stderr, "error: cannot capture %s: there is no display\n", path.c_str());
        ++capturesFailed_;
        return false;
    }
    captures_.push_back(Capture{std::move(path), supersize});
    return true;
}

bool RenderSystem::RenderToImage(int width, int height, Image& out, std::string& error) {
    if (!window_) {
        error = "there is no display";
        return false;
    }
    window_->MakeCurrent();
    Gather();
    renderer_->Upload(*frame_);
    bool ok = DrawOffscreen(width, height, out, error);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return ok;
}

bool RenderSystem::DrawOffscreen(int width, int height, Image& out, std::string& error) {
    if (!target_->Create(width, height, error)) return false;
    target_->Bind();
    renderer_->Draw(*frame_, width, height, screenSize());
    target_->ReadPixels(out.rgba);
    out.width = width;
    out.height = height;
    return true;
}

void RenderSystem::WriteCaptures() {
    if (captures_.empty()) return;
    const int w = world().options().screenWidth, h = world().options().screenHeight;
    const int gpuLimit = MaxRenderTargetSize();
    Image image;
    for (const Capture& c : captures_) {
        int s = std::clamp(c.supersize, 1, kMaxSupersize);
        while (s > 1 && (static_cast<double>(w) * s * h * s > kMaxCapturePixels ||
                         w * s > gpuLimit || h * s > gpuLimit))
            --s;
        if (s != c.supersize)
            std::fprintf(stderr, "warning: capture %s: supersize %d taken as %d\n", c.path.c_str(),
                         c.supersize, s);
        std::string error;
        if (DrawOffscreen(w * s, h * s, image, error) && WritePng(c.path, image, error)) {
            ++capturesWritten_;
        } else {
            std::fprintf(stderr, "error: capture %s failed: %s\n", c.path.c_str(), error.c_str());
            ++capturesFailed_;
        }
    }
    captures_.clear();
    // A big capture target is not worth keeping around for the next one.
    if (target_->width() > w || target_->height() > h) target_ = std::make_unique<RenderTarget>();
}

REGISTER_WORLD_SYSTEM(RenderSystem, 1000);

}  // namespace engine
