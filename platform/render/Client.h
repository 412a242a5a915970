// The windowed client: one window with its GL context, the 3D view, the canvas painter and the
// debug view, and the frame that ties them to the world:
//   window events -> input snapshot -> World::tick -> 3D view -> canvases -> debug view -> swap.
// The simulation keeps its own fixed steps inside World::tick; the swap waits for the screen.
//
// The same client draws screenshots and test frames into a framebuffer of any size with no
// window showing (capture()).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/CanvasPainter.h"
#include "platform/render/RenderContext.h"
#include "platform/render/Window.h"

union SDL_Event;

namespace ph {

class World;
class SceneRenderer;
class DebugView;

// RGBA pixels, rows from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    // The pixel at (x, y) from the top-left corner.
    const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
    // Writes a PNG; false (with the reason logged) when the file cannot be written.
    bool writePng(const std::string& path) const;
};

class Client {
public:
    // Null with `why` when no window or OpenGL ES 3.0 context can be had.
    static std::unique_ptr<Client> open(const WindowOptions& options, std::string& why);
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Plays `world` until the window closes or the game quits; flushes the store at the end.
    // Returns the exit status (0). In a web page it never returns (browser::runMainLoop): the
    // client and `world` must not live on the caller's stack.
    int run(World& world);

    // One frame of run(): events, simulation, drawing, swap. False once the window was closed.
    bool frame(World& world);

    // A frame someone else has simulated (a scenario playing in the window): events, drawing,
    // swap, then a wait so that frames come no faster than one per `frameSeconds`. False once
    // the window was closed. While the window is minimised it waits for it to come back.
    bool present(World& world, double frameSeconds);

    // Where F12's pictures go: screenshots/ in the data folder (empty when there is none).
    static std::string screenshotFolder();

    // One SDL event: the window's own keys and states here, everything else to the input.
    void handleEvent(const SDL_Event& event);

    // Draws what the player sees now into `target`.
    void draw(World& world, const FrameTarget& target);
    // Draws into a framebuffer of its own, `width` x `height` pixels, and reads it back.
    Picture capture(World& world, int width, int height);

    Window& window() { return *m_window; }
    RenderContext& context() { return *m_context; }
    SceneRenderer& scene() { return *m_scene; }
    DebugView& debugView() { return *m_debug; }
    CanvasPainter* canvasPainter() { return m_painter.get(); }

    bool closed() const { return m_closed; }
    // Minimised: no simulation and no sound until the window comes back.
    bool suspended() const { return m_suspended; }
    // Frame times of the last frames, milliseconds, oldest first.
    std::vector<float> frameTimes() const;

private:
    Client() = default;
    void setSuspended(bool on);
    void discardDepthAndStencil();
    void saveScreenshot(World& world);
    // Draws the frame on the screen (and into the screenshot asked for), then shows it.
    void showFrame(World& world, int width, int height);

    std::unique_ptr<Window> m_window;
    std::unique_ptr<RenderContext> m_context;
    std::unique_ptr<SceneRenderer> m_scene;
    std::unique_ptr<CanvasPainter> m_painter;
    std::unique_ptr<DebugView> m_debug;
    bool m_closed = false;
    bool m_suspended = false;
    bool m_screenshotRequested = false;
    uint64_t m_lastCounter = 0;
    int m_screenshotCount = 0;
    std::array<float, 240> m_frameMs{};
    size_t m_frameCursor = 0, m_frameCount = 0;
};

}  // namespace ph
