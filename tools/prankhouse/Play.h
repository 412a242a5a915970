// `prankhouse play`: the game in a window, or headless, or one screenshot.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ph {

struct PlayOptions {
    bool headless = false;
    bool runtimeDemo = false;
    bool fullscreen = false;
    bool debugView = false;  // F3's overlay from the start
    std::string scenario;    // a scenario file to play (headless) or to drive a screenshot
    std::string scene;       // a scene name under content/scenes/
    int level = 0;           // 1..10, 0 when not given
    double at = -1;          // seconds of the screenshot
    std::string screenshot;  // PNG to write
    int width = 1280, height = 720;
    // The dice of the run; drawn from the system's entropy when not given.
    std::optional<uint32_t> seed;
};

// A whole number written in digits alone (no sign, no blanks), from `lo` to `hi`, as the
// command line's options take them; false for anything else.
bool parseWholeNumber(std::string_view s, long lo, long hi, long& out);

// False with `error` set for options it does not understand.
bool parsePlayOptions(const std::vector<std::string>& args, PlayOptions& options, std::string& error);
int play(const PlayOptions& options);

}  // namespace ph
