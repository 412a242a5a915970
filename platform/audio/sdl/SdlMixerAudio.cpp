// The client's audio: SDL_mixer channels. Linked into the windowed client only; headless runs
// (scenarios, --headless) and tests stay silent and never open a device.
#include <SDL.h>
#include <SDL_mixer.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/App.h"
#include "platform/audio/AudioBackend.h"
#include "platform/core/Log.h"

namespace ph {

namespace {

constexpr int kChannels = 32;

class SdlMixerBackend final : public AudioBackend {
public:
    static std::unique_ptr<AudioBackend> open() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::info("audio device: ", SDL_GetError());
            return nullptr;
        }
        Mix_Init(MIX_INIT_OGG);
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            Log::info("audio device: ", Mix_GetError());
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
        Mix_AllocateChannels(kChannels);
        return std::unique_ptr<AudioBackend>(new SdlMixerBackend());
    }

    ~SdlMixerBackend() override {
        Mix_HaltChannel(-1);
        for (auto& [file, chunk] : m_chunks)
            if (chunk) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    const char* name() const override { return "SDL_mixer"; }

    int play(const AudioClip& clip, float volume, bool loop) override {
        Mix_Chunk* chunk = chunkFor(clip.file);
        if (!chunk) return -1;
        int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (channel < 0 || channel >= kChannels) return -1;  // every channel busy: this one is lost
        Mix_Volume(channel, toMixer(volume));
        // A channel is reused once its sound ends; the generation keeps an old voice from
        // stopping the new sound on the same channel.
        return channel + kChannels * int(++m_generation[size_t(channel)] & 0xffffff);
    }

    void stop(int voice) override {
        if (int ch = channelOf(voice); ch >= 0) Mix_HaltChannel(ch);
    }

    void setVolume(int voice, float volume) override {
        if (int ch = channelOf(voice); ch >= 0) Mix_Volume(ch, toMixer(volume));
    }

    void setPaused(bool paused) override {
        if (paused) Mix_Pause(-1);
        else Mix_Resume(-1);
    }

private:
    SdlMixerBackend() : m_generation(kChannels, 0) {}

    static int toMixer(float v) { return int(clamp01(v) * MIX_MAX_VOLUME + 0.5f); }

    int channelOf(int voice) const {
        if (voice < 0) return -1;
        int ch = voice % kChannels;
        return int(m_generation[size_t(ch)] & 0xffffff) == voice / kChannels ? ch : -1;
    }

    Mix_Chunk* chunkFor(const std::string& file) {
        auto it = m_chunks.find(file);
        if (it != m_chunks.end()) return it->second;
        Mix_Chunk* c = Mix_LoadWAV(file.c_str());
        // Once per file: a sound the mixer cannot decode plays as silence.
        if (!c) Log::warning("sound ", file, " cannot be decoded (", Mix_GetError(), "); it stays silent");
        m_chunks[file] = c;
        return c;
    }

    std::map<std::string, Mix_Chunk*> m_chunks;
    std::vector<uint32_t> m_generation;
};

const bool installed = [] {
    Audio::setBackendFactory([]() -> std::unique_ptr<AudioBackend> {
        if (App::headless()) return std::make_unique<SilentAudioBackend>();
        return SdlMixerBackend::open();
    });
    return true;
}();

}  // namespace

}  // namespace ph
