// Sound clips: WAV or Ogg (Vorbis or Opus) files under content/. Loading reads only the
// header, which is all the runtime needs to know how long a sound lasts; the client's mixer
// decodes the samples itself.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/content/Assets.h"

namespace ph {

struct AudioClip {
    enum class Format { Wav, Ogg };
    std::string file;  // absolute path
    Format format = Format::Wav;
    int sampleRate = 0;
    int channels = 0;
    uint64_t frames = 0;
    double length = 0;  // seconds
    // A file that exists but cannot be understood plays as silence; `problem` says why.
    bool corrupt = false;
    std::string problem;
    mutable bool warned = false;  // the one warning about a corrupt clip has been given
};

// Reads a clip's header from a file; null with `error` when the file cannot be read or is not
// a sound file at all (by its extension). A file with a broken header comes back corrupt.
std::shared_ptr<AudioClip> readAudioClip(const std::string& absPath, std::string& error);

template <> struct AssetTraits<AudioClip> {
    static constexpr const char* kind = "clip";
    static std::shared_ptr<AudioClip> load(const std::string& absPath, std::string& error) {
        return readAudioClip(absPath, error);
    }
};

using AudioClipRef = AssetRef<AudioClip>;

// Checks a sound listing: every entry must name a readable, sound-holding clip inside content/.
// Errors are "file:/sounds/name: message".
void validateSoundList(const nlohmann::json& doc, const std::string& file, std::vector<std::string>& errors);

}  // namespace ph
