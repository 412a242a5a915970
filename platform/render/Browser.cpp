#include "platform/render/Browser.h"

#include "platform/content/SceneManager.h"
#include "platform/prefs/Prefs.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

namespace ph::browser {

namespace {

// The canvas the page gives the game (SDL draws into the same one).
constexpr const char* kCanvas = "#canvas";
// A phone's screen has 2.6 or 3 pixels to the point; drawing every one of them costs more than
// its extra sharpness is worth. Two pixels to the point at most, and no more pixels in all than
// a 1920 x 1080 frame.
constexpr double kMaxPixelRatio = 2.0;
constexpr double kMaxPixels = 1920.0 * 1080.0;

std::function<bool()>& loopFrame() {
    static std::function<bool()> f;
    return f;
}

void onAnimationFrame() {
    if (!loopFrame()()) {
        emscripten_cancel_main_loop();
        // What the player did last is saved before the page is left alone.
        Prefs::flush();
        loopFrame() = nullptr;
    }
}

}  // namespace

bool inBrowser() { return true; }

void runMainLoop(std::function<bool()> frame) {
    loopFrame() = std::move(frame);
    EM_ASM({
        if (Module.phStarted) Module.phStarted();
    });
    // 0 frames per second: the browser's animation frames, in step with its screen. It does not
    // return: the call unwinds the stack to the page, running the destructors on the way, and
    // the frames go on; what they use must not live on that stack.
    emscripten_set_main_loop(onAnimationFrame, 0, 1);
}

bool fitCanvas(int& width, int& height) {
    double cssWidth = 0, cssHeight = 0;
    if (emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight) != EMSCRIPTEN_RESULT_SUCCESS) return false;
    cssWidth = std::max(cssWidth, 1.0);
    cssHeight = std::max(cssHeight, 1.0);
    double ratio = std::min(std::max(emscripten_get_device_pixel_ratio(), 1.0), kMaxPixelRatio);
    const double pixels = cssWidth * cssHeight * ratio * ratio;
    if (pixels > kMaxPixels) ratio *= std::sqrt(kMaxPixels / pixels);
    const int w = std::max(1, int(std::lround(cssWidth * ratio)));
    const int h = std::max(1, int(std::lround(cssHeight * ratio)));
    int current = 0, currentHeight = 0;
    emscripten_get_canvas_element_size(kCanvas, &current, &currentHeight);
    if (current != w || currentHeight != h) emscripten_set_canvas_element_size(kCanvas, w, h);
    width = w;
    height = h;
    return true;
}

void persistFiles() {
    EM_ASM({
        if (Module.phPersist) Module.phPersist();
    });
}

void startInPage() {
    // No worker threads in a page that any static host can serve (they would need
    // cross-origin isolation headers): scenes are read between two frames instead.
    SceneManager::setReadBetweenFrames(true);
    Prefs::setAfterSave(persistFiles);
    // Memory the page cannot grow is the end of the game; the player is told why.
    std::set_new_handler([] {
        showMessage("The game ran out of memory: close other tabs or apps and reload the page.");
        std::abort();
    });
}

void report(const char* name, double value) {
    EM_ASM(
        {
            if (Module.phReport) Module.phReport(UTF8ToString($0), $1);
        },
        name, value);
}

bool finishEachFrame() {
    static const bool finish = EM_ASM_INT({ return Module.phFinishFrames ? 1 : 0; }) != 0;
    return finish;
}

void showMessage(const char* text) {
    EM_ASM(
        {
            if (Module.phMessage) Module.phMessage(UTF8ToString($0));
        },
        text);
}

}  // namespace ph::browser

#else

namespace ph::browser {

bool inBrowser() { return false; }

void runMainLoop(std::function<bool()> frame) {
    while (frame()) {
    }
}

bool fitCanvas(int&, int&) { return false; }
void persistFiles() {}
void startInPage() {}
void report(const char*, double) {}
bool finishEachFrame() { return false; }
void showMessage(const char*) {}

}  // namespace ph::browser

#endif
