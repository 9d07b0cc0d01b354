#include "engine/render/Window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <string>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GAME_CHECKS_LEAKS 1
#include <dlfcn.h>
#include <link.h>
#endif
#endif

namespace engine {

namespace {

/// In builds that check for leaks: keeps every library loaded so far (the
/// graphics driver above all) loaded to the end. The leak check runs at exit,
/// after the driver has unloaded its modules; the driver's own leaks would
/// then point into nothing and could not be told apart from ours, while
/// loaded ones carry the library names the suppression list matches.
void KeepGraphicsLibrariesLoaded() {
#ifdef GAME_CHECKS_LEAKS
    std::vector<std::string> loaded;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name && *info->dlpi_name)
                static_cast<std::vector<std::string>*>(out)->emplace_back(info->dlpi_name);
            return 0;
        },
        &loaded);
    // Opened once more, never to be closed: the library stays whatever its
    // other users do.
    for (const std::string& name : loaded) dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

/// Brings up SDL's video part. Where there is no display SDL falls back to
/// its offscreen driver (EGL), which hidden windows for captures and tests can
/// use; a visible window there would be a window nobody sees, so it fails.
bool InitVideo(bool visible, std::string& error) {
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    bool explicitChoice = chosen && *chosen;
    // Without a display, go straight to the offscreen driver rather than
    // letting SDL probe (and complain about) X11 and Wayland first.
    bool straightOffscreen = !visible && !explicitChoice && !HasDisplay() &&
                             !SDL_WasInit(SDL_INIT_VIDEO);
    if (straightOffscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    int status = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (straightOffscreen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (status != 0) {
        error = SDL_GetError();
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string name = driver ? driver : "";
    if (visible && !explicitChoice && (name == "offscreen" || name == "dummy")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        error = "no display";
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
    error.clear();
    if (options.width <= 0 || options.height <= 0) {
        error = "window size must be positive";
        return nullptr;
    }
    if (!InitVideo(options.visible, error)) {
        error = "cannot start SDL video: " + error;
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window());
    w->options_ = options;
    const char* driver = SDL_GetCurrentVideoDriver();
    w->videoDriver_ = driver ? driver : "";

    SDL_GL_ResetAttributes();
    if (options.gles) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (options.visible && options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (!w->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        error = std::string("cannot create an OpenGL ") + (options.gles ? "ES 3.0" : "3.3 core") +
                " context: " + SDL_GetError();
        return nullptr;  // the destructor closes the window
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    KeepGraphicsLibrariesLoaded();
    int need = options.gles ? 30 : 33;
    if (epoxy_gl_version() < need) {
        error = "the OpenGL context is too old (" + std::to_string(epoxy_gl_version()) + ")";
        return nullptr;
    }
    if (options.visible) SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    auto str = [](GLenum name) {
        const GLubyte* s = glGetString(name);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
    };
    w->glVersion_ = str(GL_VERSION);
    w->glRenderer_ = str(GL_RENDERER);
    // Below this the interface has no room left to lay itself out.
    if (options.visible && options.resizable) SDL_SetWindowMinimumSize(w->window_, 320, 240);
    w->RefreshSize();
    return w;
}

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
}

void Window::MakeCurrent() {
    if (SDL_GL_GetCurrentContext() != context_)
        SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
}

void Window::SwapBuffers() { SDL_GL_SwapWindow(window_); }

void Window::SetScreenSaver(bool allowed) {
    if (allowed)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

bool Window::RefreshSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    if (w <= 0 || h <= 0) SDL_GetWindowSize(window_, &w, &h);
    const int oldWidth = width_, oldHeight = height_;
    width_ = w > 0 ? w : options_.width;
    height_ = h > 0 ? h : options_.height;
    return width_ != oldWidth || height_ != oldHeight;
}

void Window::SetFullScreen(bool value) {
    if (value == fullScreen_) return;
    if (value) SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
    if (SDL_SetWindowFullscreen(window_, value ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return;
    fullScreen_ = value;
    // Not every window manager (or none, under a virtual display) gives the
    // window its old size back.
    if (!value && windowedWidth_ > 0 && windowedHeight_ > 0)
        SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
}

void Window::SetSize(int width, int height) {
    if (width < 1 || height < 1) return;
    SDL_SetWindowSize(window_, width, height);
}

}  // namespace engine
