// Pixel tests draw through one hidden client on SDL's offscreen (EGL) driver, so they need no
// display server; each test builds its scene in a world of its own and reads the picture back.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/core/Core.h"
#include "platform/render/Client.h"

namespace ph::test {

// Set once this process has loaded the GL driver (RenderFixture.cpp reads it at exit).
inline bool g_glDriverLoaded = false;

// Kept until the process ends: Mesa frees some of its memory only when its library is unloaded,
// and a client that lives to the end leaves that memory reachable, so the sanitizer build's leak
// checker has nothing of the driver's to report.
inline Client* offscreenClient() {
    static Client* client = [] {
        g_glDriverLoaded = true;
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        WindowOptions o;
        o.width = 320;
        o.height = 180;
        o.hidden = true;
        o.vsync = false;
        std::string why;
        auto c = Client::open(o, why);
        if (!c) ADD_FAILURE() << "no offscreen GL ES 3.0 context: " << why;
        return c.release();
    }();
    return client;
}

struct Rgb {
    int r, g, b;
};

inline Rgb pixel(const Picture& img, int x, int y) {
    const uint8_t* p = img.at(x, y);
    return {p[0], p[1], p[2]};
}

inline std::string describe(Rgb c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

inline int brightness(Rgb c) { return c.r + c.g + c.b; }

}  // namespace ph::test
