// Where sounds go: the client's mixer, or nowhere (headless runs and tests). The runtime keeps
// time for every sound itself, so what a test sees playing is what a player would hear.
#pragma once

#include <functional>
#include <memory>

#include "platform/audio/AudioClip.h"

namespace ph {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    // Starts a voice; returns its id, or -1 when it cannot play (the sound is then silent).
    virtual int play(const AudioClip& clip, float volume, bool loop) = 0;
    virtual void stop(int voice) = 0;
    // Volume of one voice, master volume already applied.
    virtual void setVolume(int voice, float volume) = 0;
    // Holds every voice where it is (the window was minimised) and lets them go on again.
    virtual void setPaused(bool paused) {}
};

class SilentAudioBackend final : public AudioBackend {
public:
    const char* name() const override { return "silent"; }
    int play(const AudioClip&, float, bool) override { return m_next++; }
    void stop(int) override {}
    void setVolume(int, float) override {}
private:
    int m_next = 0;
};

class Audio {
public:
    // Makes the back end for each new world; null from the factory (no device) means silence,
    // with one warning. Without a factory, worlds are silent.
    using Factory = std::function<std::unique_ptr<AudioBackend>()>;
    static void setBackendFactory(Factory f);
    static const Factory& backendFactory();
};

}  // namespace ph
