// The timeline player. It runs in scaled game time in the TimelineSystem (after the animators):
// at time scale 0 a cutscene stands still. Reaching the end (played through, or after a jump
// near it) fires the signals up to the end, applies each activation track's post-playback
// rule and then the "stopped" notification.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/EventList.h"
#include "platform/core/LiveList.h"
#include "platform/core/World.h"
#include "platform/timeline/TimelineAsset.h"

namespace ph {

class PlayableDirector : public Behaviour {
public:
    AssetRef<TimelineAsset> playableAsset;
    // Starts `playableAsset` when the director first comes to life.
    bool playOnAwake = false;
    // Fired when a playback ends: at the end of the timeline, on stop() or when another asset
    // replaces the playing one. Runtime listeners: onStopped.addListener(...).
    EventList onStopped;

    ~PlayableDirector() override;

    // Plays `playableAsset` from the start (restarting it when it is playing).
    void play();
    void play(const AssetRef<TimelineAsset>& asset);
    void stop();
    void pause();
    // Continues a paused playback.
    void resume();
    double time() const { return m_time; }
    // Jumps; the signals between the old and the new time do not fire.
    void setTime(double t);
    // The same for content (event lists and scenario calls pass floats).
    void setTimeSeconds(float t) { setTime(double(t)); }
    double duration();
    bool isPlaying() const { return m_playing && !m_paused; }
    bool isPaused() const { return m_playing && m_paused; }

    // How the audio track's sounds are played; the audio module installs the real one.
    // Arguments: the clip path, its volume, the track's bound object (may be null).
    static std::function<void(const std::string&, float, GameObject*)>& audioPlayer();

    void advance(double dt);
    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    struct Binding {
        Ref<GameObject> object;
        bool wasActive = false;
    };
    void begin();
    void finish();
    void bindTracks();
    void evaluate(double t);
    void fireSignals(double from, double to, bool includeFrom);
    void callSignal(const TimelineCall& c);
    GameObject* resolve(const std::string& path) const;

    bool m_playing = false;
    bool m_paused = false;
    bool m_firstStep = false;
    double m_time = 0;
    std::shared_ptr<const TimelineAsset> m_asset;
    std::vector<Binding> m_bindings;  // one per track
    int m_systemIndex = -1;
    friend class TimelineSystem;
};

class TimelineSystem final : public System {
public:
    int order() const override { return SystemOrder::Timelines; }
    void frameUpdate(World&, float dt) override;
    void add(PlayableDirector& d);
    void remove(PlayableDirector& d);

private:
    LiveList<PlayableDirector, IndexMember<&PlayableDirector::m_systemIndex>> m_list;
};

}  // namespace ph
