#include "platform/render/Client.h"

#include <SDL.h>
#include <stb_image_write.h>

#include <sys/time.h>

#include <cstdio>
#include <ctime>
#include <filesystem>

#include "platform/app/App.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"
#include "platform/input/Input.h"
#include "platform/input/sdl/SdlInput.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/PrefsFile.h"
#include "platform/render/Browser.h"
#include "platform/render/DebugView.h"
#include "platform/render/SceneRenderer.h"

namespace ph {

bool Picture::writePng(const std::string& path) const {
    // The size is worked out in size_t so that a large picture does not overflow int; a 100 x 50
    // picture needs 20000 bytes. A default Picture, as a failed capture() returns it, is refused
    // here by its zero width.
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) {
        Log::error("screenshot ", path, ": no picture to write");
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        Log::error("screenshot ", path, ": cannot write the file");
        return false;
    }
    return true;
}

namespace {

// A picture of the screen is opaque whatever blending left in the alpha channel.
void opaque(Picture& img) {
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
}

}  // namespace

std::unique_ptr<Client> Client::open(const WindowOptions& options, std::string& why) {
    auto window = Window::open(options, why);
    if (!window) return nullptr;
    // The constructor is private, so std::make_unique cannot call it. The window comes first
    // because it brings the GL context in which the later parts create their objects.
    std::unique_ptr<Client> c(new Client());
    c->m_window = std::move(window);
    c->m_context = std::make_unique<RenderContext>();
    c->m_scene = std::make_unique<SceneRenderer>(*c->m_context);
    // With no maker registered m_painter stays null, which draw() and drawPanel() test for.
    if (CanvasPainterFactory f = canvasPainterFactory()) c->m_painter = f(*c->m_context);
    c->m_debug = std::make_unique<DebugView>(*c->m_context);
    c->m_lastCounter = SDL_GetPerformanceCounter();
    return c;
}

Client::~Client() {
    // GL objects go before the context does.
    m_debug.reset();
    m_painter.reset();
    m_scene.reset();
    m_context.reset();
    m_window.reset();
}

void Client::handleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: m_closed = true; return;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: m_closed = true; return;
                case SDL_WINDOWEVENT_MINIMIZED: setSuspended(true); return;
                case SDL_WINDOWEVENT_HIDDEN:
                    // A page's tab put in the background: its frames stop, so must its sound.
                    if (browser::inBrowser()) setSuspended(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_EXPOSED:
                    if (!m_window->minimized()) setSuspended(false);
                    break;
                default: break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND: setSuspended(true); return;
        case SDL_APP_DIDENTERFOREGROUND: setSuspended(false); return;
        case SDL_KEYDOWN:
            if (e.key.repeat) break;
            if (e.key.keysym.scancode == SDL_SCANCODE_F11) {
                m_window->setFullscreen(!m_window->fullscreen());
                return;
            }
            if (e.key.keysym.scancode == SDL_SCANCODE_F12) {
                m_screenshotRequested = true;
                return;
            }
            if (e.key.keysym.scancode == SDL_SCANCODE_F3) {
                m_debug->toggle();
                return;
            }
            break;
        default: break;
    }
    sdl::feedInputEvent(e);
}

void Client::setSuspended(bool on) {
    // Repeated reports of one state stop here, so the sound is not paused twice and the clock mark
    // does not move.
    if (on == m_suspended) return;
    m_suspended = on;
    if (World* w = World::currentOrNull())
        if (auto* audio = w->findSystem<AudioSystem>()) audio->backend().setPaused(on);
    // The time away is not simulated: the next frame starts from now.
    m_lastCounter = SDL_GetPerformanceCounter();
}

bool Client::frame(World& world) {
    SDL_Event e;
    if (m_suspended && !browser::inBrowser()) {
        // Minimised: wait for the window to come back without spinning or simulating. (A page
        // gets no frames while hidden and must never block.)
        if (SDL_WaitEventTimeout(&e, 250)) handleEvent(e);
    }
    while (SDL_PollEvent(&e)) handleEvent(e);
    if (m_closed) return false;
    if (m_suspended) return true;

    int w = 0, h = 0;
    // In a page the canvas follows the page's size, its rotation and the pixel ratio.
    if (!browser::fitCanvas(w, h)) m_window->drawableSize(w, h);
    Input::setScreenSize({float(w), float(h)});

    const uint64_t now = SDL_GetPerformanceCounter();
    const double dt = double(now - m_lastCounter) / double(SDL_GetPerformanceFrequency());
    m_lastCounter = now;
    world.tick(dt);
    if (m_closed || App::quitRequested()) return !m_closed;

    showFrame(world, w, h);
    if (browser::finishEachFrame()) {
        // A page's glFinish does not wait; a pixel read back does, for everything drawn.
        uint8_t pixel[4];
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    }

    const uint64_t done = SDL_GetPerformanceCounter();
    const double ms = double(done - now) * 1000.0 / double(SDL_GetPerformanceFrequency());
    m_frameMs[m_frameCursor] = float(ms);
    browser::report("frame", ms);
    // Where the swap does not wait for the screen, a frame still takes a sixtieth of a second
    // rather than burning the processor on pictures nobody sees.
    if (!m_window->vsync() && ms < 16.0) SDL_Delay(Uint32(16.0 - ms));
    m_frameCursor = (m_frameCursor + 1) % m_frameMs.size();
    m_frameCount = std::min(m_frameCount + 1, m_frameMs.size());
    return true;
}

bool Client::present(World& world, double frameSeconds) {
    SDL_Event e;
    for (;;) {
        while (SDL_PollEvent(&e)) handleEvent(e);
        if (m_closed) return false;
        if (!m_suspended) break;
        if (SDL_WaitEventTimeout(&e, 250)) handleEvent(e);
    }
    int w = 0, h = 0;
    m_window->drawableSize(w, h);
    showFrame(world, w, h);
    Input::setScreenSize({float(w), float(h)});
    const double freq = double(SDL_GetPerformanceFrequency());
    const double spent = double(SDL_GetPerformanceCounter() - m_lastCounter) / freq;
    if (spent < frameSeconds) SDL_Delay(Uint32((frameSeconds - spent) * 1000.0));
    m_lastCounter = SDL_GetPerformanceCounter();
    return true;
}

int Client::run(World& world) {
    m_lastCounter = SDL_GetPerformanceCounter();
    browser::runMainLoop([this, &world] { return !App::quitRequested() && frame(world); });
    // Whatever the player did last is on disk before the window goes.
    Prefs::flush();
    return 0;
}

// The picture is all the screen keeps of a frame. A tile-based phone GPU writes back to memory
// every buffer it is not told is finished with; depth and stencil never need to be.
void Client::discardDepthAndStencil() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const GLenum discard[] = {GL_DEPTH, GL_STENCIL};
    glInvalidateFramebuffer(GL_FRAMEBUFFER, 2, discard);
}

void Client::showFrame(World& world, int width, int height) {
    draw(world, FrameTarget{0, width, height});
    if (m_screenshotRequested) {
        m_screenshotRequested = false;
        saveScreenshot(world);
    }
    discardDepthAndStencil();
    m_window->swap();
}

void Client::draw(World& world, const FrameTarget& target) {
    m_context->stats() = {};
    if (m_debug->enabled()) m_debug->addSceneLines(world, *m_scene);
    m_scene->draw(world, target);
    if (m_painter) {
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        glViewport(0, 0, target.width, target.height);
        glDisable(GL_DEPTH_TEST);
        m_painter->draw(world, target);
    }
    if (m_debug->enabled()) {
        // Copied before the panel draws, so its own calls do not change the numbers it shows.
        RenderStats stats = m_context->stats();
        m_debug->drawPanel(world, *m_scene, target, stats, frameTimes(), m_painter.get());
    }
}

Picture Client::capture(World& world, int width, int height) {
    Picture img;
    if (width <= 0 || height <= 0) return img;
    gl::Framebuffer fbo = gl::makeFramebuffer();
    gl::Renderbuffer colour = gl::makeRenderbuffer(), depth = gl::makeRenderbuffer();
    glBindRenderbuffer(GL_RENDERBUFFER, colour.id());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth.id());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo.id());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour.id());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth.id());
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::error("capture: the driver refuses a ", width, " x ", height, " framebuffer");
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return img;
    }
    // The canvases lay themselves out for the picture's size, as on a screen of that size.
    Vec2 screen = Input::screenSize();
    Input::setScreenSize({float(width), float(height)});
    draw(world, FrameTarget{fbo.id(), width, height});
    // The painter and the panel may leave another framebuffer bound, so this one is bound again
    // before reading.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo.id());
    img.width = width;
    img.height = height;
    img.rgba = gl::readPixels(0, 0, width, height);
    opaque(img);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    Input::setScreenSize(screen);
    return img;
}

std::string Client::screenshotFolder() {
    std::string data = PrefsFile::defaultFolder();
    return data.empty() ? data : (std::filesystem::path(data) / "screenshots").string();
}

void Client::saveScreenshot(World& world) {
    (void)world;
    const std::string folder = screenshotFolder();
    if (folder.empty()) {
        Log::error("screenshot: no data folder (set PRANKHOUSE_DATA_DIR or HOME) to put it in");
        return;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        Log::error("screenshot: cannot make ", folder, " (", ec.message(), ")");
        return;
    }
    int w = 0, h = 0;
    m_window->drawableSize(w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    Picture img;
    img.width = w;
    img.height = h;
    img.rgba = gl::readPixels(0, 0, w, h);
    opaque(img);
    // To the millisecond, and counted: presses in the same millisecond still make files of
    // their own, in the order they were made.
    timeval now {};
    gettimeofday(&now, nullptr);
    std::time_t secs = now.tv_sec;
    std::tm local {};
    localtime_r(&secs, &local);
    char stamp[32], name[96];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::snprintf(name, sizeof name, "prankhouse-%s.%03d-%d.png", stamp, int(now.tv_usec / 1000), ++m_screenshotCount);
    const std::string path = (std::filesystem::path(folder) / name).string();
    if (!img.writePng(path)) return;
    // The player pressed a key for it: say where it went, whatever the log shows.
    std::printf("screenshot saved: %s\n", path.c_str());
    std::fflush(stdout);
    Log::info("screenshot saved: ", path);
}

std::vector<float> Client::frameTimes() const {
    std::vector<float> out;
    out.reserve(m_frameCount);
    // Oldest entry of the ring. With 3 frames stored and the cursor at 3 it is (3 + 240 - 3) % 240
    // = 0; once full it is the cursor itself, the slot to be overwritten next. Adding the size
    // before subtracting keeps the unsigned value from wrapping.
    size_t start = (m_frameCursor + m_frameMs.size() - m_frameCount) % m_frameMs.size();
    for (size_t i = 0; i < m_frameCount; ++i) out.push_back(m_frameMs[(start + i) % m_frameMs.size()]);
    return out;
}

}  // namespace ph
