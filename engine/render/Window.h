#pragma once
// Window: the SDL window and its OpenGL context (3.3 core on the desktop, or
// ES 3.0, the phones' flavour, on request). SDL types stay in Window.cpp and
// the event pump; nothing outside engine/render sees them.
//
//   std::string error;
//   auto window = Window::Open({.width = 1280, .height = 720}, error);
//   if (!window) { ...error says why... }
//   ... draw ...
//   window->SwapBuffers();

#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

struct WindowOptions {
    std::string title = "Survival";
    int width = 1280;   ///< pixels
    int height = 720;   ///< pixels
    /// A visible window the player can resize (hidden ones never are).
    bool resizable = true;
    /// False: a hidden window (or an offscreen surface where there is no
    /// display) for screenshots and tests; nothing appears on screen.
    bool visible = true;
    bool vsync = true;
    /// Ask for an OpenGL ES 3.0 context instead of desktop GL 3.3 core.
    bool gles = false;
};

class Window {
public:
    /// Opens the window and makes its context current. Null, with `error`
    /// saying why, when there is no display or no suitable GL.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void MakeCurrent();
    void SwapBuffers();
    /// Size of the drawable surface in pixels.
    int width() const { return width_; }
    int height() const { return height_; }
    bool visible() const { return options_.visible; }
    /// True for an OpenGL ES context (shaders get the ES version line).
    bool gles() const { return options_.gles; }
    const WindowOptions& options() const { return options_; }
    /// "4.5 (Core Profile) Mesa ..." and "llvmpipe ...": for the log.
    const std::string& glVersion() const { return glVersion_; }
    const std::string& glRenderer() const { return glRenderer_; }
    /// The SDL video driver in use ("x11", "wayland", "offscreen").
    const std::string& videoDriver() const { return videoDriver_; }

    SDL_Window* sdlWindow() const { return window_; }
    /// Lets the system blank the screen when idle (true) or keeps it on.
    void SetScreenSaver(bool allowed);
    /// Re-reads the drawable size (after a resize event). True when it changed.
    bool RefreshSize();
    /// Desktop full screen (the display's own mode) or back to a window.
    void SetFullScreen(bool value);
    bool fullScreen() const { return fullScreen_; }
    /// The size of the window in points, while it is a window.
    void SetSize(int width, int height);

private:
    Window() = default;
    WindowOptions options_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    bool fullScreen_ = false;
    int windowedWidth_ = 0;  // points, before full screen
    int windowedHeight_ = 0;
    std::string glVersion_;
    std::string glRenderer_;
    std::string videoDriver_;
};

}  // namespace engine
