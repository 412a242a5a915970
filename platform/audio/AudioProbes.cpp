// What scenarios see of the audio: the master volume ("audio.volume"). A source's own state is
// a probe of its type ("#id/AudioSource.playing").
#include <nlohmann/json.hpp>

#include "platform/core/Probes.h"
#include "platform/core/World.h"

namespace ph {

namespace {

const bool registered = [] {
    Probes::addGlobal("audio.volume", [](World& w, std::string_view) -> ProbeResult { return nlohmann::json(w.masterVolume()); });
    return true;
}();

}  // namespace

}  // namespace ph
