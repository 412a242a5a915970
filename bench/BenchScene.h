// A content scene loaded the way the benchmarks that play one start: a store in memory, the dice
// of seed 1, and the scene's first frame already run.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/content/SceneLoader.h"
#include "platform/core/Core.h"
#include "platform/prefs/Prefs.h"

namespace ph::bench {

// Loads content/scenes/<name>.json into `w` and ticks it once by `dt`; prints the errors and
// returns false when the scene does not load.
inline bool loadScene(World& w, const std::string& name, double dt) {
    Prefs::useMemoryBackend();
    Random::seed(1);
    std::vector<std::string> errors;
    const std::string path = std::string(PRANKHOUSE_SOURCE_DIR) + "/content/scenes/" + name + ".json";
    if (!SceneLoader::loadNow(w, path, errors)) {
        for (auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
        return false;
    }
    w.tick(dt);
    return true;
}

}  // namespace ph::bench
