/*
 * Opens a window with an OpenGL ES 3 context through SDL and wraps both in one owning object.
 * Opening runs in stages (video subsystem, driver check, window, context, version check), and a
 * stage that fails undoes the earlier ones in reverse before returning null. The object is built
 * only after the last check, so its destructor can release everything and the other methods can
 * use the window without testing it.
 */
#include "platform/render/Window.h"

#include <SDL.h>

#include "platform/core/Log.h"
#include "platform/render/Browser.h"
#include "platform/render/Gl.h"

namespace ph {

namespace {

// On success through the fallback, `why` still holds the first driver's error, so callers must
// judge by the result and not by an empty `why`.
bool initVideo(bool offscreenFallback, std::string& why) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    why = std::string("no video device: ") + SDL_GetError();
    if (!offscreenFallback) return false;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    why += std::string("; offscreen: ") + SDL_GetError();
    return false;
}

}  // namespace

std::unique_ptr<Window> Window::open(const WindowOptions& o, std::string& why) {
    if (!initVideo(o.offscreenFallback, why)) return nullptr;
    if (o.requireDisplay) {
        // Asks which driver is really running, so an offscreen one is turned down whether the
        // fallback or the environment chose it.
        const char* d = SDL_GetCurrentVideoDriver();
        std::string driver = d ? d : "";
        if (driver == "offscreen" || driver == "dummy" || driver.empty()) {
            why = "no display (video driver \"" + driver + "\")";
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return nullptr;
        }
    }
    // GL attributes are global to SDL and are read when the window and context are created: clear
    // leftovers first, and set them all before SDL_CreateWindow.
    SDL_GL_ResetAttributes();
    // OpenGL ES 3.0: what Mesa gives on every desktop and what WebGL 2 matches.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");

    // A page's canvas is sized by the client to the page and its pixel ratio (browser::fitCanvas);
    // SDL's own high-density sizing would undo that on every resize.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
    if (!browser::inBrowser()) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
    // Width and height fall back separately: 0 x 600 opens as 1280 x 600.
    SDL_Window* w = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     o.width > 0 ? o.width : 1280, o.height > 0 ? o.height : 720, flags);
    if (!w) {
        why = std::string("no window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GLContext ctx = SDL_GL_CreateContext(w);
    if (!ctx) {
        why = std::string("no OpenGL ES 3.0 context: ") + SDL_GetError();
        SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // Creating the context also made it current, which glGetString needs. "OpenGL ES 3.2 ..."
    // parses to 3; a null string or one with another prefix leaves 0 and is refused, so `version`
    // is not null further down.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0;
    if (version) std::sscanf(version, "OpenGL ES %d", &major);
    if (major < 3) {
        why = std::string("no OpenGL ES 3.0 context: the driver offers ") + (version ? version : "nothing");
        SDL_GL_DeleteContext(ctx);
        SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    std::unique_ptr<Window> win(new Window());
    win->m_window = w;
    win->m_context = ctx;
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    win->m_description = std::string(version) + ", " + (renderer ? renderer : "unknown renderer");
    if (browser::inBrowser()) {
        // The page's animation frames come at the screen's rate; there is no swap interval to set.
        win->m_vsync = true;
        return win;
    }
    if (o.vsync && SDL_GL_SetSwapInterval(1) != 0) Log::info("window: no vsync (", SDL_GetError(), ")");
    if (!o.vsync) SDL_GL_SetSwapInterval(0);
    // Read back rather than assumed: a refused interval is only logged, and the window still opens
    // with vsync reported as off.
    win->m_vsync = o.vsync && SDL_GL_GetSwapInterval() != 0;
    return win;
}

// The context goes before its window, and the subsystem last. SDL counts subsystem starts, so this
// quit pairs with the one successful start in initVideo.
Window::~Window() {
    if (m_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
    if (m_window) SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::drawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(m_window, &width, &height); }

void Window::windowSize(int& width, int& height) const { SDL_GetWindowSize(m_window, &width, &height); }

// The desktop flag includes the plain fullscreen bit, so either fullscreen mode counts.
bool Window::fullscreen() const { return (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

void Window::setFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(m_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Log::warning("window: cannot switch fullscreen (", SDL_GetError(), ")");
}

bool Window::minimized() const { return (SDL_GetWindowFlags(m_window) & SDL_WINDOW_MINIMIZED) != 0; }

void Window::swap() { SDL_GL_SwapWindow(m_window); }

std::string Window::driver() const {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "";
}

}  // namespace ph
