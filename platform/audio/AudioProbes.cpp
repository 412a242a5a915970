// What scenarios see of the audio: the master volume ("audio.volume") and whether every sound is
// held ("audio.held": a full-screen ad covers the game). A source's own state is a probe of its
// type ("#id/AudioSource.playing").
#include <nlohmann/json.hpp>

#include "platform/audio/AudioSource.h"
#include "platform/core/Probes.h"
#include "platform/core/World.h"

namespace ph {

namespace {

const bool registered = [] {
    Probes::addGlobal("audio.volume", [](World& w, std::string_view) -> ProbeResult { return nlohmann::json(w.masterVolume()); });
    Probes::addGlobal("audio.held", [](World& w, std::string_view) -> ProbeResult {
        const AudioSystem* a = w.findSystem<AudioSystem>();
        return nlohmann::json(a && a->held());
    });
    return true;
}();

}  // namespace

}  // namespace ph
