// Feeds arbitrary bytes to the scene loader: parse, prefab expansion, checks, and building
// whatever passes into a world. Nothing may crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/content/SceneLoader.h"
#include "platform/core/Core.h"
#include "platform/core/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ph::World* world = [] {
        ph::setContentRoot(PRANKHOUSE_SOURCE_DIR "/content");
        return new ph::World();
    }();
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> errors;
    auto doc = ph::SceneLoader::parseText(text, "fuzz.json", errors);
    if (!doc) return 0;
    auto prepared = ph::SceneLoader::prepare(doc, "fuzz.json", errors);
    if (prepared && prepared->objectCount < 2000) {
        world->replaceActiveScene(ph::SceneLoader::build(*world, *prepared));
        world->tick(1.0 / 30);
    }
    return 0;
}
