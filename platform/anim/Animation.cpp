/*
 * Plays one clip on an object and its children. AnimationSystem calls advance for its listed
 * components in frames with a positive dt; advance moves the clock, poses the transforms that the
 * clip's curves name, then calls the events passed in that step. play and stop leave the pose
 * alone and only set the state that the next advance reads.
 */
#include "platform/anim/Animation.h"

#include <cmath>

#include "platform/anim/MotionPlayback.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace ph {

PH_REGISTER_TYPE(Animation, "Animation", Behaviour) {
    t.field("clip", &Animation::clip);
    t.field("playAutomatically", &Animation::playAutomatically);
    t.op("play", ph::overload<>(&Animation::play));
    t.op("stop", &Animation::stop);
    t.probe([](Animation& a, std::string_view key) -> std::optional<json> {
        if (key == "playing") return json(a.isPlaying());
        if (key == "time") return json(a.time());
        return std::nullopt;
    });
}

PH_AUTO_SYSTEM(AnimationSystem);

Animation::~Animation() {
    if (m_systemIndex >= 0)
        if (World* w = World::currentOrNull())
            if (auto* s = w->findSystem<AnimationSystem>()) s->remove(*this);
}

void Animation::onEnable() {
    world().system<AnimationSystem>().add(*this);
    if (playAutomatically && !m_autoStarted) {
        m_autoStarted = true;
        play();
    }
}

void Animation::onDisable() {
    if (auto* s = world().findSystem<AnimationSystem>()) s->remove(*this);
}

void Animation::play() {
    m_playing = clip.get() != nullptr;
    m_time = 0;
    m_eventsAtZero = true;
}

void Animation::stop() { m_playing = false; }

Transform* Animation::target(const AnimationClip& c, int path) {
    if (path < 0 || path >= int(c.paths.size())) return nullptr;
    // A target found earlier is reused. While the reference is empty the search runs again on each
    // call, but the warning comes once per path.
    if (Transform* t = m_targets[path].get()) return t;
    Transform* t = findCurveTarget(transform(), c.paths[path]);
    if (!t && m_warned.insert("path:" + c.paths[path]).second)
        Log::warning("animation on ", gameObject().name(), ": no child \"", c.paths[path], "\"");
    m_targets[path] = Ref<Transform>(t);
    return t;
}

void Animation::advance(float dt) {
    if (!m_playing) return;
    const AnimationClip* c = clip.get();
    if (!c) {
        m_playing = false;
        return;
    }
    if (c != m_bound) {
        m_bound = c;
        m_targets.assign(c->paths.size(), Ref<Transform>());
    }
    const Motion& m = c->motion;
    float prev = m_time;
    m_time += dt;
    // m_time itself is not wrapped, only the sampling time. With length 2 and m_time 5, a looping
    // clip is posed at 1 and a one-shot at 2, while the events get the full running times.
    float t = m.loop ? std::fmod(m_time, m.length) : std::min(m_time, m.length);
    for (const TransformCurve& tc : m.transforms)
        if (Transform* x = target(*c, tc.path)) applyTransformCurve(tc, *x, t, 1.0f);
    bool includeZero = m_eventsAtZero;
    m_eventsAtZero = false;
    // An event may destroy this component; the reference then skips the remaining events and the
    // last write to m_playing.
    Ref<Animation> self(this);
    forEachDueEvent(m, prev, m_time, includeZero, [&](const AnimationEvent& e) {
        if (!self) return;
        std::string error;
        if (!callAnimationEvent(gameObject(), this, e, error) && m_warned.insert("event:" + e.call).second)
            Log::warning("animation event ", e.call, " on ", gameObject().name(), ": ", error);
    });
    // Tested after the events, so a handler that called play() has put m_time back to 0 and the
    // clip goes on.
    if (self && !m.loop && m_time >= m.length) m_playing = false;
}

void AnimationSystem::add(Animation& a) { m_list.add(a); }

void AnimationSystem::remove(Animation& a) { m_list.remove(a); }

void AnimationSystem::frameUpdate(World&, float dt) {
    if (dt > 0) m_list.forEach([dt](Animation& a) { a.advance(dt); });
    m_list.tidy();
}

}  // namespace ph
