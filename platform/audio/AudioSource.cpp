/*
 * Plays sounds for AudioSource components and works out what is playing from end times, without
 * asking the back end. A source passes its clip to AudioSystem::start, which returns a Voice with
 * a back-end id and an end time; the source keeps the voice and is tracked so that frameUpdate can
 * reach it. Each frameUpdate stops expired voices and passes on current volumes. A hold freezes
 * the system's clock and pauses the back end together, so end times stay valid across it. The
 * system lists sources by raw pointer, so a source has to be untracked before it is gone.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"

namespace ph {

namespace {
// End time of a looping voice: it is greater than any clock reading, so a loop never expires and
// runs until it is stopped.
constexpr double kForever = std::numeric_limits<double>::infinity();

double now(const World& w) {
    const AudioSystem* a = w.findSystem<AudioSystem>();
    return a ? a->clock(w) : w.time().unscaledTime;
}
}  // namespace

// ---- Back end choice --------------------------------------------------------------------------

namespace {
Audio::Factory& factoryStorage() {
    static Audio::Factory f;
    return f;
}
}  // namespace

void Audio::setBackendFactory(Factory f) { factoryStorage() = std::move(f); }
const Audio::Factory& Audio::backendFactory() { return factoryStorage(); }

// ---- AudioSystem ------------------------------------------------------------------------------

AudioSystem::AudioSystem() {
    if (const Audio::Factory& f = Audio::backendFactory()) {
        m_backend = f();
        if (!m_backend) {
            static bool warned = false;
            if (!warned) Log::warning("no audio device could be opened; the game runs silent");
            warned = true;
        }
    }
    // Ensures m_backend is set, so the methods below call it without a null check.
    if (!m_backend) m_backend = std::make_unique<SilentAudioBackend>();
}

AudioSource::Voice AudioSystem::start(const AudioClip* clip, const std::string& path, float volume, bool loop) {
    AudioSource::Voice v;
    World& w = World::current();
    // An end equal to the current clock means "not playing": callers test end > now, so a voice
    // from the early returns below counts as finished at once.
    v.end = now(w);
    if (!clip) return v;  // missing file: the asset reference has already said so
    if (clip->corrupt) {
        if (!clip->warned) Log::warning("sound ", path, " cannot be played (", clip->problem, "); it stays silent");
        clip->warned = true;
        return v;
    }
    if (clip->length <= 0) return v;
    v.end = loop ? kForever : now(w) + clip->length;
    v.id = m_backend->play(*clip, clamp01(volume) * w.masterVolume(), loop);
    // A sound started while sounds are held waits with them.
    if (held()) m_backend->setPaused(true);
    return v;
}

// Time with the held spans taken out. Hold at 10 and release at 13: the clock reads 10 throughout,
// m_heldFor grows from 0 to 3, and a 5 second sound started at 8 ends when unscaled time reaches
// 16.
double AudioSystem::clock(const World& w) const {
    return (m_holds > 0 ? m_heldAt : w.time().unscaledTime) - m_heldFor;
}

void AudioSystem::hold() {
    // Holds nest: the first records the time and pauses, and the release that brings the count
    // back to zero resumes. A release without a hold is ignored.
    if (m_holds++ > 0) return;
    const World* w = World::currentOrNull();
    m_heldAt = w ? w->time().unscaledTime : 0;
    m_backend->setPaused(true);
}

void AudioSystem::release() {
    if (m_holds == 0 || --m_holds > 0) return;
    if (const World* w = World::currentOrNull()) m_heldFor += w->time().unscaledTime - m_heldAt;
    m_backend->setPaused(false);
}

void AudioSystem::stopVoice(int id) {
    if (id >= 0) m_backend->stop(id);
}

void AudioSystem::track(AudioSource& s) {
    if (s.m_registered) return;
    s.m_registered = true;
    m_sources.push_back(&s);
}

void AudioSystem::untrack(AudioSource& s) {
    if (!s.m_registered) return;
    s.m_registered = false;
    std::erase(m_sources, &s);
}

// The voice belongs to the system, so stopping or destroying a source does not cut it off.
void AudioSystem::playDetached(const AudioClipRef& clip, float volume) {
    AudioSource::Voice v = start(clip.get(), clip.path(), volume, false);
    v.scale = clamp01(volume);
    if (v.end > now(World::current())) m_detached.push_back(v);
}

int AudioSystem::detachedPlaying() const {
    const World* w = World::currentOrNull();
    if (!w) return 0;
    // Compares end times because finished voices stay in the list until the next frameUpdate.
    return int(std::count_if(m_detached.begin(), m_detached.end(), [&](auto& v) { return v.end > now(*w); }));
}

void AudioSystem::frameUpdate(World& w, float) {
    const double t = now(w);
    const float master = w.masterVolume();
    const bool masterChanged = master != m_appliedMaster;
    m_appliedMaster = master;
    auto expire = [&](std::vector<AudioSource::Voice>& voices) {
        std::erase_if(voices, [&](const AudioSource::Voice& v) {
            if (v.end > t) return false;
            stopVoice(v.id);
            return true;
        });
    };
    for (AudioSource* s : m_sources) {
        if (s->m_main.id >= 0 && s->m_main.end <= t) {
            stopVoice(s->m_main.id);
            s->m_main.id = -1;
        }
        expire(s->m_oneShots);
        // Volumes follow the source and the master volume every frame (the pause mutes).
        if (s->m_main.id >= 0) m_backend->setVolume(s->m_main.id, clamp01(s->volume) * master);
        for (auto& v : s->m_oneShots) m_backend->setVolume(v.id, clamp01(s->volume) * v.scale * master);
    }
    expire(m_detached);
    // A detached voice's scale is fixed at its start, so its volume needs sending again only when
    // the master volume changes.
    if (masterChanged)
        for (auto& v : m_detached) m_backend->setVolume(v.id, v.scale * master);
}

PH_AUTO_SYSTEM(AudioSystem);

// ---- AudioSource ------------------------------------------------------------------------------

AudioSource::~AudioSource() {
    if (!m_registered) return;
    if (World* w = World::currentOrNull())
        if (auto* a = w->findSystem<AudioSystem>()) a->untrack(*this);
}

void AudioSource::play() {
    auto& sys = world().system<AudioSystem>();
    sys.track(*this);
    // Replaces the main voice, while one-shots already running go on.
    sys.stopVoice(m_main.id);
    m_main = sys.start(clip.get(), clip.path(), volume, loop);
}

void AudioSource::playOneShot(const AudioClipRef& c, float volumeScale) {
    auto& sys = world().system<AudioSystem>();
    sys.track(*this);
    // A negative, infinite or NaN scale becomes 0: the sound is inaudible but still timed as
    // playing.
    float scale = isFinite(volumeScale) ? std::max(0.0f, volumeScale) : 0.0f;
    Voice v = sys.start(c.get(), c.path(), clamp01(volume * scale), false);
    v.scale = scale;
    if (v.end > now(world())) m_oneShots.push_back(v);
}

void AudioSource::stop() {
    auto* sys = world().findSystem<AudioSystem>();
    if (sys) {
        sys->stopVoice(m_main.id);
        for (auto& v : m_oneShots) sys->stopVoice(v.id);
    }
    m_main = {};
    m_oneShots.clear();
}

// Ignores voice ids, so a sound the back end could not start (id -1) still counts as playing for
// its full length.
bool AudioSource::isPlaying() const {
    double t = now(world());
    if (m_main.end > t) return true;
    for (auto& v : m_oneShots)
        if (v.end > t) return true;
    return false;
}

void AudioSource::onEnable() {
    if (playOnAwake && !clip.empty()) play();
}

// Stops the voices as well as untracking, because frameUpdate no longer expires those of an
// untracked source.
void AudioSource::onDisable() {
    stop();
    if (auto* sys = world().findSystem<AudioSystem>()) sys->untrack(*this);
}

PH_REGISTER_TYPE(AudioSource, "AudioSource", Behaviour) {
    t.field("clip", &AudioSource::clip);
    t.property<float>("volume", [](const AudioSource& s) { return s.volume; },
                      [](AudioSource& s, float v) { s.volume = isFinite(v) ? clamp01(v) : 0.0f; });
    t.field("loop", &AudioSource::loop);
    t.field("playOnAwake", &AudioSource::playOnAwake);
    t.op("play", &AudioSource::play);
    t.op("stop", &AudioSource::stop);
    t.op("playOneShot", overload<const std::string&, float>(&AudioSource::playOneShot));
    t.op("playClip", &AudioSource::playClip);
    t.probe([](AudioSource& s, std::string_view key) -> std::optional<json> {
        if (key == "playing") return json(s.isPlaying());
        return std::nullopt;
    });
}

}  // namespace ph
