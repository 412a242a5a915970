/*
 * Computes particles from a clock instead of storing them. play, stop and clear only set times and
 * index limits, update advances the age, and liveRange turns these into the range of particle
 * numbers in flight. particleCount and particles both build on that range, and each position
 * follows from the seed, the number and the age alone, apart from the object's transform. Once
 * emission has ended and the range is empty, update carries out the stop action.
 */
#include "platform/gfx/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace ph {

namespace {

constexpr float kGravity = 9.81f;

// Scrambles the bits so that neighbouring inputs give unrelated outputs. Particle paths hang on
// these exact steps, so changing one changes the look of every seed.
uint64_t mix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// A direction inside the cone of `spread` degrees around +y, fixed by the particle's number.
Vec3 coneDirection(int seed, int64_t k, float spread) {
    // Seed and particle number sit in separate halves of the word, so for numbers below 2^32 no
    // two pairs share an input.
    uint64_t h = mix((uint64_t(uint32_t(seed)) << 32) ^ uint64_t(k));
    // Each fraction takes its own 24 bits, which a float holds exactly, so the result stays below
    // 1.
    float u = float(h & 0xffffffu) / float(0x1000000);
    float v = float((h >> 24) & 0xffffffu) / float(0x1000000);
    float cosMax = std::cos(clampf(spread, 0.0f, 180.0f) * kDeg2Rad);
    // Picking the cosine evenly, not the angle, spreads directions evenly over the cone instead of
    // crowding the axis. Spread 0 gives cosMax 1 and so straight up; spread 180 reaches every
    // direction.
    float cosT = 1.0f - u * (1.0f - cosMax);
    // Rounding could push the difference just below 0, and the root would then be NaN.
    float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
    float phi = 2.0f * kPi * v;
    return {sinT * std::cos(phi), cosT, sinT * std::sin(phi)};
}

Color mixColor(Color a, Color b, float t) {
    return {lerpf(a.r, b.r, t), lerpf(a.g, b.g, t), lerpf(a.b, b.b, t), lerpf(a.a, b.a, t)};
}

}  // namespace

bool ParticleSystem::settingsValid() const {
    return isFinite(rate) && rate > 0 && isFinite(lifetime) && lifetime > 0 && isFinite(duration) && duration > 0 &&
           maxParticles > 0;
}

void ParticleSystem::play() {
    if (!m_warned && !settingsValid()) {
        m_warned = true;
        settingsUsable(*this);
    }
    m_age = 0;
    m_emitEnd = 0;
    m_cleared = 0;
    m_emitting = true;
    m_played = true;
}

void ParticleSystem::stop() {
    // A second stop must not move m_emitEnd later, or particles that were never emitted would
    // appear.
    if (!m_emitting) return;
    m_emitting = false;
    m_emitEnd = m_age;
}

void ParticleSystem::clear() {
    int64_t first = 0, end = 0;
    liveRange(first, end);
    // Particles are numbered from play on, so raising the lower limit to the end hides those born
    // so far and lets the next one through.
    m_cleared = end;
}

void ParticleSystem::liveRange(int64_t& first, int64_t& end) const {
    first = end = 0;
    if (!m_played || !settingsValid()) return;
    double emitUntil = m_emitting ? m_age : m_emitEnd;
    if (!looping) emitUntil = std::min(emitUntil, double(duration));
    // Particle k is born at k / rate and lives while its age is below the lifetime.
    end = int64_t(std::floor(emitUntil * rate)) + 1;
    first = std::max<int64_t>({0, m_cleared, int64_t(std::floor((m_age - lifetime) * rate)) + 1});
    // After emission ends, first moves past end; without this the count would turn negative.
    end = std::max(end, first);
}

bool ParticleSystem::isAlive() const { return m_emitting || particleCount() > 0; }

int ParticleSystem::particleCount() const {
    int64_t first = 0, end = 0;
    liveRange(first, end);
    return int(std::min<int64_t>(end - first, maxParticles));
}

void ParticleSystem::particles(std::vector<Particle>& out) const {
    out.clear();
    int64_t first = 0, end = 0;
    liveRange(first, end);
    // The oldest go first when the cap bites: range 16 to 26 with a cap of 4 starts at 22.
    first = std::max(first, end - int64_t(std::max(maxParticles, 0)));
    if (first >= end) return;
    const Transform& t = transform();
    // The fall is added after transformPoint, in world space, so turning or scaling the object
    // does not bend gravity.
    Vec3 fall = Vec3::down() * (0.5f * gravity * kGravity);
    out.reserve(size_t(end - first));
    for (int64_t k = first; k < end; ++k) {
        // The subtraction is done in double, so ages stay smooth after a long run, when both times
        // are large.
        float age = float(m_age - double(k) / rate);
        Vec3 local = coneDirection(seed, k, spread) * (startSpeed * age);
        Particle p;
        p.position = t.transformPoint(local) + fall * (age * age);
        p.color = mixColor(color, endColor, clamp01(age / lifetime));
        p.size = startSize;
        p.age = age;
        out.push_back(p);
    }
}

void ParticleSystem::onEnable() {
    if (playOnAwake) play();
}

void ParticleSystem::update() {
    if (!m_played) return;
    m_age += world().time().deltaTime;
    if (!looping && m_emitting && m_age >= duration) {
        m_emitting = false;
        // The end is set to the duration, not the age, so a long frame that lands on 5.2 for a
        // duration of 5 emits nothing extra.
        m_emitEnd = duration;
    }
    if (m_emitting || particleCount() > 0) return;
    // Cleared before the action so that it runs once per play. A looping system gets here too,
    // after stop.
    m_played = false;
    if (stopAction == ParticleStopAction::Disable) gameObject().setActive(false);
    else if (stopAction == ParticleStopAction::Destroy) world().destroy(&gameObject());
}

PH_REGISTER_TYPE(ParticleSystem, "ParticleSystem", Behaviour) {
    t.field("playOnAwake", &ParticleSystem::playOnAwake);
    t.field("looping", &ParticleSystem::looping);
    t.field("duration", &ParticleSystem::duration);
    t.field("rate", &ParticleSystem::rate);
    t.field("lifetime", &ParticleSystem::lifetime);
    t.field("startSpeed", &ParticleSystem::startSpeed);
    t.field("startSize", &ParticleSystem::startSize);
    t.field("color", &ParticleSystem::color);
    t.field("endColor", &ParticleSystem::endColor);
    t.field("spread", &ParticleSystem::spread);
    t.field("gravity", &ParticleSystem::gravity);
    t.field("maxParticles", &ParticleSystem::maxParticles);
    t.field("stopAction", &ParticleSystem::stopAction);
    t.field("seed", &ParticleSystem::seed);
    t.op("play", &ParticleSystem::play);
    t.op("stop", &ParticleSystem::stop);
    t.op("clear", &ParticleSystem::clear);
    // These conditions mirror settingsValid; change both together, or a system could show nothing
    // without a reported reason.
    t.settings([](const ParticleSystem& p, std::vector<SettingProblem>& problems) {
        auto positive = [&](const char* field, float v) {
            // Written as a negated test so that NaN is reported as well.
            if (!(isFinite(v) && v > 0)) problems.push_back({field, "must be above 0, or the system shows nothing"});
        };
        positive("rate", p.rate);
        positive("lifetime", p.lifetime);
        positive("duration", p.duration);
        if (p.maxParticles <= 0) problems.push_back({"maxParticles", "must be at least 1, or the system shows nothing"});
    });
    t.probe([](ParticleSystem& p, std::string_view key) -> std::optional<json> {
        if (key == "emitting") return p.isEmitting();
        if (key == "alive") return p.isAlive();
        if (key == "particles") return p.particleCount();
        return std::nullopt;
    });
}

}  // namespace ph
