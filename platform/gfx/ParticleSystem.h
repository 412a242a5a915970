// Particle systems as data: the emitter's settings and its clock. Particles are not simulated
// one by one; particle k is born at k / rate seconds after play and flies on a path fixed by its
// number, so the client asks for the live particles of a frame and draws them, and a headless
// run costs only the clock.
//
// Particles leave along the object's up axis, spread over a cone of `spread` degrees, at
// `startSpeed`, fall with `gravity` × 9.81 m/s², fade from `color` to `endColor` and die after
// `lifetime` s. They follow the object (its transform carries them when it moves).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace ph {

// What happens when a system that does not loop has emitted and its last particle has died.
enum class ParticleStopAction { None, Disable, Destroy };

struct Particle {
    Vec3 position;  // world space
    Color color;
    float size = 0;
    float age = 0;  // seconds since it was born
};

class ParticleSystem final : public Behaviour {
public:
    bool playOnAwake = true;
    bool looping = true;
    // Seconds one cycle emits; a looping system starts the next cycle at once.
    float duration = 5.0f;
    // Particles per second.
    float rate = 10.0f;
    float lifetime = 1.0f;
    float startSpeed = 2.0f;
    float startSize = 0.1f;
    Color color = Color::white();
    Color endColor = {1, 1, 1, 0};
    // Half-angle of the cone around the up axis, degrees.
    float spread = 25.0f;
    float gravity = 0.0f;
    // The newest this many are drawn when more are alive.
    int maxParticles = 200;
    ParticleStopAction stopAction = ParticleStopAction::None;
    // Picks the particles' paths; copies of one template look alike unless content varies it.
    int seed = 1;

    // Starts emitting from the beginning (particles of an earlier play vanish).
    void play();
    // Stops emitting; the particles in flight live out their lifetime.
    void stop();
    // Removes the particles in flight; emission goes on if it was on.
    void clear();
    bool isEmitting() const { return m_emitting; }
    // Emitting, or particles still in flight.
    bool isAlive() const;
    // Seconds of scaled game time since play.
    float time() const { return float(m_age); }
    int particleCount() const;
    // The live particles, oldest first.
    void particles(std::vector<Particle>& out) const;

    void onEnable() override;
    void update() override;

private:
    // Indexes of the particles in flight: [first, end).
    void liveRange(int64_t& first, int64_t& end) const;
    bool settingsValid() const;

    double m_age = 0;
    double m_emitEnd = 0;    // age at which emission stopped (valid when not emitting)
    int64_t m_cleared = 0;   // particles below this index were cleared
    bool m_emitting = false;
    bool m_played = false;   // played since the last stop action
    bool m_warned = false;   // bad settings are reported once
};

}  // namespace ph

PH_ENUM(ph::ParticleStopAction, {"None", 0}, {"Disable", 1}, {"Destroy", 2});
