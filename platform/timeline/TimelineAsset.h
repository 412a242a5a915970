// Timeline assets: what a cutscene does over time.
//
//   { "timeline": "Level1Start", "duration": 12,
//     "tracks": [
//       { "type": "activation", "target": "/CutsceneCamera", "postPlayback": "restore",
//         "clips": [ {"start": 0, "end": 11.5} ] },
//       { "type": "signal", "signals": [ {"time": 12, "calls": [
//           {"target": "/GameManager", "component": "GameManager", "call": "ActivityCompleted", "arg": 2} ]} ] },
//       { "type": "transform", "target": "/CutsceneCamera", "space": "world",
//         "keys": [ {"time": 0, "position": [0, 2, -5], "rotation": [10, 0, 0]}, {"time": 4, "position": [2, 2, -3]} ] },
//       { "type": "audio", "target": "/CutsceneAudio", "clips": [ {"time": 1.5, "clip": "sounds/door.wav", "volume": 1} ] } ] }
//
// Targets are object paths: "/Root/Child" from the root of the director's scene, or a path
// below the director's own object when it does not start with "/". An activation track's
// object is active during its clips and inactive between them while the timeline plays; after
// the end ("postPlayback") it is restored to what it was before ("restore", the default), left
// as it is ("keep"), or set "active" / "inactive".
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/content/Assets.h"
#include "platform/core/Math.h"

namespace ph {

struct TimelineCall {
    std::string target;
    std::string component;
    std::string call;
    nlohmann::json arg;
    bool hasArg = false;
};

struct TimelineSignal {
    double time = 0;
    std::vector<TimelineCall> calls;
};

struct TimelinePose {
    double time = 0;
    std::optional<Vec3> position;
    std::optional<Quat> rotation;
};

struct TimelineAudioClip {
    double time = 0;
    std::string clip;
    float volume = 1;
};

struct TimelineTrack {
    enum class Type { Activation, Signal, Transform, Audio };
    enum class PostPlayback { Restore, Keep, Active, Inactive };
    Type type = Type::Activation;
    std::string name;
    std::string target;
    // Activation
    std::vector<std::pair<double, double>> clips;
    PostPlayback post = PostPlayback::Restore;
    // Signal
    std::vector<TimelineSignal> signals;  // sorted by time
    // Transform
    std::vector<TimelinePose> keys;  // sorted by time
    bool worldSpace = true;
    // Audio
    std::vector<TimelineAudioClip> sounds;  // sorted by time
};

class TimelineAsset {
public:
    std::string name;
    std::string file;
    double duration = 0;
    std::vector<TimelineTrack> tracks;

    // Reads a timeline document; appends "file:/pointer: message" errors and returns null on
    // any error.
    static std::shared_ptr<TimelineAsset> parse(const nlohmann::json& doc, const std::string& file,
                                                std::vector<std::string>& errors);
};

template <> struct AssetTraits<TimelineAsset> {
    static constexpr const char* kind = "timeline";
    static std::shared_ptr<TimelineAsset> load(const std::string& absPath, std::string& error);
};

}  // namespace ph
