// The frame driver of the tests: a world ticked by whole frames of one length, as the game loop
// ticks it.
#pragma once

#include <cmath>
#include <functional>

#include "platform/core/World.h"

namespace ph::test {

// How many frames of `dt` make up `seconds`, to the nearest whole frame.
inline int framesIn(double seconds, double dt) { return int(std::lround(seconds / dt)); }

// Ticks `w` `frames` times by `dt`; `afterEach` (if given) runs after every tick.
inline void runFrames(World& w, int frames, double dt, const std::function<void()>& afterEach = {}) {
    for (int i = 0; i < frames; ++i) {
        w.tick(dt);
        if (afterEach) afterEach();
    }
}

// Ticks `w` by frames of `dt` until `seconds` have passed.
inline void runFor(World& w, double seconds, double dt, const std::function<void()>& afterEach = {}) {
    runFrames(w, framesIn(seconds, dt), dt, afterEach);
}

}  // namespace ph::test
