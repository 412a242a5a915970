// A sound emitter on a scene object, and the system that keeps time for every voice.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/World.h"

namespace ph {

class AudioSource final : public Behaviour {
public:
    AudioClipRef clip;
    float volume = 1.0f;
    bool loop = false;
    bool playOnAwake = true;

    ~AudioSource() override;

    void setClip(const AudioClipRef& c) { clip = c; }
    void setClip(const std::string& path) { clip = AudioClipRef(path); }
    // Plays `clip` from its start; a sound already playing on this source is cut off.
    void play();
    // Plays `c` once on top of whatever this source plays; several may overlap.
    void playOneShot(const AudioClipRef& c, float volumeScale = 1.0f);
    void playOneShot(const std::string& path, float volumeScale = 1.0f) { playOneShot(AudioClipRef(path), volumeScale); }
    // A one-shot of a clip at the source's volume, for content that can pass one argument
    // (an animation event's voice line, an event list's sound).
    void playClip(const std::string& path) { playOneShot(AudioClipRef(path), 1.0f); }
    void stop();
    // True while the clip (or a one-shot) has not run its length of unscaled time.
    bool isPlaying() const;

    void onEnable() override;
    void onDisable() override;

private:
    friend class AudioSystem;
    struct Voice {
        int id = -1;
        double end = 0;  // unscaled time; infinite for a loop
        float scale = 1.0f;
    };
    Voice m_main;
    std::vector<Voice> m_oneShots;
    bool m_registered = false;
};

class AudioSystem final : public System {
public:
    AudioSystem();
    void frameUpdate(World& w, float dt) override;
    int order() const override { return SystemOrder::Audio; }

    AudioBackend& backend() { return *m_backend; }
    // Starts a voice for `source` (null for sounds that belong to no object, as a cutscene's).
    // Returns the voice, end time set from the clip; a corrupt clip warns once and is silent.
    AudioSource::Voice start(const AudioClip* clip, const std::string& path, float volume, bool loop);
    void stopVoice(int id);
    void track(AudioSource& s);
    void untrack(AudioSource& s);
    // A sound that belongs to no object (a cutscene's audio track without a bound source).
    void playDetached(const AudioClipRef& clip, float volume);
    int detachedPlaying() const;

    // Holds every sound where it is, and lets them go on from there (a full-screen ad covers
    // the game). Each hold is let go once; sounds started meanwhile wait too. While held the
    // sounds' clock stands still, so a sound lasts its length of time heard.
    void hold();
    void release();
    bool held() const { return m_holds > 0; }
    // Seconds of the sounds' clock: unscaled time, less the time sounds were held.
    double clock(const World& w) const;

private:
    std::unique_ptr<AudioBackend> m_backend;
    std::vector<AudioSource*> m_sources;
    std::vector<AudioSource::Voice> m_detached;
    float m_appliedMaster = -1.0f;
    int m_holds = 0;
    double m_heldAt = 0, m_heldFor = 0;
};

}  // namespace ph
