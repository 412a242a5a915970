/*
 * Each frame this either looks for a drive to stop or watches over the one it has stopped, and
 * m_waiting decides which. With no drive held, a kid in the box ahead of the car pauses the first
 * playing drive; with one held, m_clear adds up clear time until the drive may resume. Both halves
 * ask the same blocked().
 */
#include "props/GiveWay.h"

#include <cmath>

#include "core/GameManager.h"
#include "platform/timeline/PlayableDirector.h"

using namespace ph;

namespace {
// Half a kid's width: the body reaches this far round its middle.
constexpr float kBody = 0.3f;
}  // namespace

bool GiveWay::blocked() const {
    const Transform* car = Car.get();
    const GameManager* gm = GameManager::Instance.get();
    const GameObject* kid = gm ? gm->Player.get() : nullptr;
    if (!car || !kid || !kid->activeInHierarchy()) return false;
    // Turned into the car's own axes, z is the distance ahead and x the distance sideways; height
    // is not tested. With the default sizes the box runs from 1.8 to 3.6 ahead and 1.3 to either
    // side.
    const Vec3 at = car->inverseTransformDirection(kid->transform().position() - car->position());
    return at.z > nose - kBody && at.z < nose + reach + kBody && std::abs(at.x) < halfWidth + kBody;
}

void GiveWay::update() {
    if (PlayableDirector* waiting = m_waiting.get()) {
        if (!waiting->isPaused()) {
            // Stopped or restarted meanwhile by whatever drives the level on.
            m_waiting = nullptr;
            return;
        }
        // One blocked frame puts the count back to zero, so the clear time must be unbroken.
        m_clear = blocked() ? 0.0f : m_clear + world().time().deltaTime;
        if (m_clear >= clearFor) {
            m_waiting = nullptr;
            waiting->resume();
        }
        return;
    }
    if (!blocked()) return;
    for (auto& d : Drives) {
        PlayableDirector* drive = d.get();
        // Empty entries and drives not playing are passed over; the return below leaves later
        // drives running.
        if (!drive || !drive->isPlaying()) continue;
        drive->pause();
        m_waiting = drive;
        m_clear = 0;
        if (Transform* car = Car.get())
            if (auto* sound = car->gameObject().getComponent<AudioSource>(); sound && !horn.empty()) sound->playOneShot(horn);
        return;
    }
}

PH_REGISTER_TYPE(GiveWay, "GiveWay", ph::Behaviour) {
    t.field("Car", &GiveWay::Car);
    t.field("Drives", &GiveWay::Drives);
    t.field("nose", &GiveWay::nose);
    t.field("halfWidth", &GiveWay::halfWidth);
    t.field("reach", &GiveWay::reach);
    t.field("clearFor", &GiveWay::clearFor);
    t.field("horn", &GiveWay::horn);
    t.probe([](GiveWay& g, std::string_view key) -> std::optional<json> {
        if (key == "waiting") return json(g.waiting());
        return std::nullopt;
    });
}
