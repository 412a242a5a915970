/*
 * Plays a timeline asset on scene objects. play() takes a shared hold on the asset, begin() binds
 * the tracks' targets and applies the state at time 0, and TimelineSystem then drives advance()
 * until finish() ends the playback. Activation and transform tracks depend on the time alone, so
 * evaluate() can apply them at any moment; signals and sounds are events that fireSignals() runs
 * when a step crosses their time. Bindings and tracks share their index. A signal can stop,
 * restart or destroy the director that fired it, so the steps after a call check what is still
 * playing.
 */
#include "platform/timeline/PlayableDirector.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

namespace ph {

PH_REGISTER_TYPE(PlayableDirector, "PlayableDirector", Behaviour) {
    t.field("playableAsset", &PlayableDirector::playableAsset);
    t.field("playOnAwake", &PlayableDirector::playOnAwake);
    t.field("onStopped", &PlayableDirector::onStopped);
    // The empty overload<> picks the play() without arguments; the other overload takes an asset.
    t.op("play", ph::overload<>(&PlayableDirector::play));
    t.op("stop", &PlayableDirector::stop);
    t.op("pause", &PlayableDirector::pause);
    t.op("resume", &PlayableDirector::resume);
    t.op("setTime", &PlayableDirector::setTimeSeconds);
    // While paused, "playing" reads false and "paused" true; both are false once the playback has
    // ended. An unknown key gives nullopt.
    t.probe([](PlayableDirector& d, std::string_view key) -> std::optional<json> {
        if (key == "time") return json(d.time());
        if (key == "playing") return json(d.isPlaying());
        if (key == "paused") return json(d.isPaused());
        if (key == "duration") return json(d.duration());
        return std::nullopt;
    });
}

PH_AUTO_SYSTEM(TimelineSystem);

// Returned by reference so that assigning to the result replaces the player for all directors. It
// may be set to an empty function: fireSignals() tests it before calling.
std::function<void(const std::string&, float, GameObject*)>& PlayableDirector::audioPlayer() {
    // A sound on a bound object plays through its audio source; without one it belongs to no
    // object, as most cutscene sound does.
    static std::function<void(const std::string&, float, GameObject*)> player = [](const std::string& clip, float volume,
                                                                                   GameObject* target) {
        if (target)
            if (auto* source = target->getComponent<AudioSource>()) {
                source->playOneShot(clip, volume);
                return;
            }
        // Reached for a null target and also for a target that has no AudioSource.
        ph::world().system<AudioSystem>().playDetached(AudioClipRef(clip), volume);
    };
    return player;
}

PlayableDirector::~PlayableDirector() {
    // An index of -1 means the director is in no list. The world may already be gone when a
    // director is destroyed, hence the lookup that can return null.
    if (m_systemIndex >= 0)
        if (World* w = World::currentOrNull())
            if (auto* s = w->findSystem<TimelineSystem>()) s->remove(*this);
}

void PlayableDirector::awake() {
    // An empty asset is passed over silently here, whereas play() would log a warning for it.
    if (playOnAwake && !playableAsset.empty()) play();
}

void PlayableDirector::onEnable() { world().system<TimelineSystem>().add(*this); }

void PlayableDirector::onDisable() {
    if (auto* s = world().findSystem<TimelineSystem>()) s->remove(*this);
}

// ---- Control ----------------------------------------------------------------------------------

void PlayableDirector::play() {
    // The old playback ends before m_asset changes, because finish() applies the post-playback
    // rules of the asset and bindings still held.
    if (m_playing) finish();
    // The shared hold keeps the tracks alive for the whole playback, even if playableAsset is
    // pointed elsewhere meanwhile.
    m_asset = playableAsset.shared();
    if (!m_asset) {
        Log::warning("timeline player on ", gameObject().name(), ": nothing to play",
                     playableAsset.empty() ? "" : " (" + playableAsset.path() + " did not load)");
        return;
    }
    begin();
}

void PlayableDirector::play(const AssetRef<TimelineAsset>& asset) {
    playableAsset = asset;
    play();
}

// Binding comes before evaluate(0), which may switch objects on or off: wasActive has to record
// their state from before the timeline touched them. evaluate() fires no signals, so those at time
// 0 wait for the first advance(), which m_firstStep tells to include its start time.
void PlayableDirector::begin() {
    m_playing = true;
    m_paused = false;
    m_firstStep = true;
    m_time = 0;
    bindTracks();
    evaluate(0);
}

void PlayableDirector::stop() {
    if (m_playing) finish();
}

void PlayableDirector::pause() {
    if (m_playing) m_paused = true;
}

void PlayableDirector::resume() { m_paused = false; }

// Ignores a time that is not finite and clamps the rest to 0..duration. With a jump to 5, a signal
// at exactly 5 stays silent, because clearing m_firstStep makes the next step fire only times
// after 5. A stopped director merely stores the time, and begin() resets it to 0. A jump to the
// end does not finish the playback itself; the next advance() does.
void PlayableDirector::setTime(double t) {
    double d = duration();
    if (!std::isfinite(t)) return;
    m_time = std::clamp(t, 0.0, d > 0 ? d : 0.0);
    m_firstStep = false;
    if (m_playing) evaluate(m_time);
}

// The playing asset goes first, since playableAsset may have been changed after the playback
// began.
double PlayableDirector::duration() {
    if (m_playing && m_asset) return m_asset->duration;
    const TimelineAsset* a = playableAsset.get();
    return a ? a->duration : 0.0;
}

void PlayableDirector::finish() {
    // A local hold, since setActive() below can run code that starts another playback and replaces
    // m_asset.
    const std::shared_ptr<const TimelineAsset> asset = m_asset;
    m_playing = false;
    m_paused = false;
    m_time = 0;
    if (asset) {
        using P = TimelineTrack::PostPlayback;
        // The binding count is tested again on every round because m_bindings can change while
        // objects are switched.
        for (size_t i = 0; i < asset->tracks.size() && i < m_bindings.size(); ++i) {
            const TimelineTrack& t = asset->tracks[i];
            GameObject* o = m_bindings[i].object.get();
            if (t.type != TimelineTrack::Type::Activation || !o) continue;
            switch (t.post) {
                case P::Restore: o->setActive(m_bindings[i].wasActive); break;
                case P::Keep: break;
                case P::Active: o->setActive(true); break;
                case P::Inactive: o->setActive(false); break;
            }
        }
    }
    m_bindings.clear();
    // Comes last, so that listeners find the post-playback states applied and the bindings
    // dropped.
    onStopped.invoke();
}

// ---- Playback ---------------------------------------------------------------------------------

GameObject* PlayableDirector::resolve(const std::string& path) const {
    if (path.empty()) return nullptr;
    if (path[0] == '/') {
        // The director's own scene is searched first, so an object at the same path in another
        // scene does not win over it.
        if (Scene* s = gameObject().scene())
            if (GameObject* g = s->find(path)) return g;
        return world().find(path);
    }
    Transform* t = transform().find(path);
    return t ? &t->gameObject() : nullptr;
}

// Targets are looked up once per playback; an object created later is not picked up. A track
// without a target keeps an empty binding, which evaluate() skips and the audio player receives as
// null. All states are recorded before any is changed, so two tracks on one object remember the
// same wasActive.
void PlayableDirector::bindTracks() {
    m_bindings.assign(m_asset->tracks.size(), Binding{});
    for (size_t i = 0; i < m_asset->tracks.size(); ++i) {
        const TimelineTrack& t = m_asset->tracks[i];
        if (t.target.empty()) continue;
        GameObject* o = resolve(t.target);
        if (!o) {
            Log::warning("timeline ", m_asset->name, " on ", gameObject().name(), ": no object \"", t.target,
                         "\" for track ", i, "; the track is skipped");
            continue;
        }
        m_bindings[i].object = Ref<GameObject>(o);
        m_bindings[i].wasActive = o->activeSelf();
    }
}

namespace {

// Returns a blend fraction and the indices of the two keys to blend, or nullopt when no key has
// the channel. Position and rotation are bracketed separately, so a pose with one of them does not
// disturb the other. Position keys at 0 and 4 with t = 1 give 0.25. Before the first key or after
// the last, both indices name the same key and its pose holds. Keys must be sorted by time, as the
// scan stops at the first later one. Of two keys at the same time the later wins once t reaches
// it, which makes a cut.
template <class Get> std::optional<std::pair<float, std::pair<size_t, size_t>>> bracket(const std::vector<TimelinePose>& keys,
                                                                                       double t, Get has) {
    // The last key with the channel at or before t, and the first one after it.
    std::optional<size_t> before, after;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (!has(keys[i])) continue;
        if (keys[i].time <= t) before = i;
        else {
            after = i;
            break;
        }
    }
    if (!before && !after) return std::nullopt;
    if (!before) return std::make_pair(0.0f, std::make_pair(*after, *after));
    if (!after) return std::make_pair(0.0f, std::make_pair(*before, *before));
    double span = keys[*after].time - keys[*before].time;
    float f = span > 0 ? float((t - keys[*before].time) / span) : 1.0f;
    return std::make_pair(f, std::make_pair(*before, *after));
}

}  // namespace

void PlayableDirector::evaluate(double t) {
    if (!m_asset) return;
    const bool atEnd = t >= m_asset->duration;
    for (size_t i = 0; i < m_asset->tracks.size() && i < m_bindings.size(); ++i) {
        const TimelineTrack& track = m_asset->tracks[i];
        GameObject* o = m_bindings[i].object.get();
        if (!o) continue;
        if (track.type == TimelineTrack::Type::Activation) {
            // Clips include their start but not their end, so 0..2 and 2..4 hand over at 2 without
            // a gap. The results are or-ed, so clips may overlap and come in any order.
            bool on = false;
            // The final moment still belongs to a clip that ends with the timeline.
            for (auto [s, e] : track.clips) on |= t >= s && (t < e || (atEnd && t <= e));
            if (o->activeSelf() != on) o->setActive(on);
        } else if (track.type == TimelineTrack::Type::Transform) {
            Transform& x = o->transform();
            if (auto b = bracket(track.keys, t, [](const TimelinePose& p) { return p.position.has_value(); })) {
                Vec3 p = lerp(*track.keys[b->second.first].position, *track.keys[b->second.second].position, b->first);
                if (track.worldSpace) x.setPosition(p);
                else x.setLocalPosition(p);
            }
            if (auto b = bracket(track.keys, t, [](const TimelinePose& p) { return p.rotation.has_value(); })) {
                Quat q = slerp(*track.keys[b->second.first].rotation, *track.keys[b->second.second].rotation, b->first);
                if (track.worldSpace) x.setRotation(q);
                else x.setLocalRotation(q);
            }
        }
    }
}

// The target is resolved when the signal fires, not when the playback begins, so it can be an
// object that was created meanwhile. The call is then run as an event list's call would be.
void PlayableDirector::callSignal(const TimelineCall& c) {
    GameObject* o = resolve(c.target);
    if (!o) {
        Log::warning("timeline signal ", c.component, ".", c.call, ": no object \"", c.target, "\"");
        return;
    }
    PersistentCall pc;
    pc.target = Ref<GameObject>(o);
    pc.component = c.component;
    pc.call = c.call;
    pc.arg = c.arg;
    pc.hasArg = c.hasArg;
    if (c.hasArg) {
        if (c.component == "GameObject") {
            pc.value = Value(c.arg.is_boolean() && c.arg.get<bool>());
        } else if (const TypeInfo* type = types().find(c.component)) {
            // Takes the first overload with one parameter that accepts the argument, following the
            // rule readCall() checks when the asset is parsed.
            for (const OpInfo* op : type->findOps(c.call)) {
                if (op->params.size() != 1) continue;
                const ParamInfo& p = op->params[0];
                if ((p.kind == ValueKind::Object || p.kind == ValueKind::Component) && c.arg.is_string()) {
                    pc.value = Value(Ref<GameObject>(resolve(c.arg.get<std::string>())));
                    break;
                }
                if (auto v = jsonToArg(c.arg, p, nullptr)) {
                    pc.value = *v;
                    break;
                }
            }
        }
    }
    if (!EventList::invokeCall(pc))
        Log::warning("timeline signal ", c.component, ".", c.call, " on ", o->name(), " did not run");
}

// Fires what lies after `from` and up to `to`; the next step starts at this `to`, so nothing fires
// twice. Going from 1.00 to 1.02, a signal at 1.02 fires now and not in the next step. Tracks run
// one after the other: if one step covers both, a signal at 3.0 on the first track comes before
// one at 2.9 on the second.
void PlayableDirector::fireSignals(double from, double to, bool includeFrom) {
    // Copies: a signal may replace the playing asset.
    std::shared_ptr<const TimelineAsset> asset = m_asset;
    Ref<PlayableDirector> self(this);
    for (size_t i = 0; i < asset->tracks.size(); ++i) {
        const TimelineTrack& track = asset->tracks[i];
        auto due = [&](double t) { return (t > from || (includeFrom && t >= from)) && t <= to; };
        if (track.type == TimelineTrack::Type::Signal) {
            for (const TimelineSignal& s : track.signals) {
                if (!due(s.time)) continue;
                for (const TimelineCall& c : s.calls) {
                    callSignal(c);
                    // Tested after every call, since a call may destroy the director, stop it or
                    // start another asset; the remaining signals and sounds are then dropped.
                    if (!self || m_asset != asset || !m_playing) return;
                }
            }
        } else if (track.type == TimelineTrack::Type::Audio) {
            GameObject* o = i < m_bindings.size() ? m_bindings[i].object.get() : nullptr;
            for (const TimelineAudioClip& a : track.sounds)
                if (due(a.time) && audioPlayer()) audioPlayer()(a.clip, a.volume, o);
        }
    }
}

void PlayableDirector::advance(double dt) {
    if (!m_playing || m_paused || !m_asset) return;
    std::shared_ptr<const TimelineAsset> asset = m_asset;
    Ref<PlayableDirector> self(this);
    double prev = m_time;
    bool first = m_firstStep;
    m_firstStep = false;
    double end = asset->duration;
    double now = prev + dt;
    // Frame times do not add up exactly: within a microsecond of the end is the end.
    if (now >= end - 1e-6) now = end;
    // Stored before anything runs, so a signal that reads time() gets the new moment and one that
    // calls setTime() is not overwritten.
    m_time = now;
    // Objects take their state for this moment before the signals of the same moment run.
    evaluate(now);
    fireSignals(prev, now, first);
    // A signal may have stopped this playback or started another one.
    if (!self || m_asset != asset || !m_playing) return;
    if (now >= end) finish();
}

// ---- System -----------------------------------------------------------------------------------

void TimelineSystem::add(PlayableDirector& d) { m_list.add(d); }

void TimelineSystem::remove(PlayableDirector& d) { m_list.remove(d); }

void TimelineSystem::frameUpdate(World&, float dt) {
    // Scaled time: a paused game (time scale 0) holds every cutscene where it is.
    if (dt > 0) m_list.forEach([dt](PlayableDirector& d) { d.advance(dt); });
    m_list.tidy();
}

}  // namespace ph
