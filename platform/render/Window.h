// The client's window and its OpenGL ES 3.0 context, made by SDL: a desktop window (X11,
// Wayland) or, with SDL_VIDEODRIVER=offscreen, an EGL surface with no display server at all
// (tests and screenshots). Landscape 1280 x 720 by default, resizable, high-DPI aware: the
// drawable may have more pixels than the window has points.
#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace ph {

struct WindowOptions {
    std::string title = "prankhouse";
    int width = 1280;   // points
    int height = 720;
    bool fullscreen = false;
    bool hidden = false;  // screenshots and tests draw into their own framebuffer
    bool vsync = true;
    // When no display can be opened, try SDL's offscreen (EGL) driver before giving up.
    bool offscreenFallback = false;
    // A window a player can see: SDL's offscreen and dummy drivers count as no display.
    bool requireDisplay = false;
};

class Window {
public:
    // Null with `why` ("no video device: ...", "no OpenGL ES 3.0 context: ...") when it cannot be
    // had; nothing is left initialised then.
    static std::unique_ptr<Window> open(const WindowOptions& options, std::string& why);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* sdl() const { return m_window; }
    // Pixels of the default framebuffer (larger than the window's points on high-DPI screens).
    void drawableSize(int& width, int& height) const;
    // The window's size in points, as mouse events count.
    void windowSize(int& width, int& height) const;
    bool fullscreen() const;
    void setFullscreen(bool on);
    bool minimized() const;
    void swap();
    // "OpenGL ES 3.2 Mesa 22.3.6, llvmpipe (LLVM 15.0.6, 256 bits)".
    const std::string& description() const { return m_description; }
    // The video driver SDL uses ("x11", "wayland", "offscreen").
    std::string driver() const;
    // Whether the swap waits for the screen (the driver may refuse).
    bool vsync() const { return m_vsync; }

private:
    Window() = default;
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    std::string m_description;
    bool m_vsync = false;
};

}  // namespace ph
