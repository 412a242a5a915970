/*
 * Advances its own clock and adds the curve's value to the yaw read back from the transform, so a
 * turn made elsewhere is built upon.
 */
#include "props/Rotator.h"

void Rotator::start() { m_usable = ph::settingsUsable(*this); }

void Rotator::update() {
    if (!m_usable) return;
    time += world().time().deltaTime;
    // A curve value of 0.5 at speed 4 takes a yaw of 10 to 12 degrees.
    const float yaw = transform().eulerAngles().y + curve.evaluate(time) * speed;
    transform().setRotation(ph::Quat::euler(0.0f, yaw, 0.0f));
}

PH_REGISTER_TYPE(Rotator, "Rotator", ph::Behaviour) {
    t.field("curve", &Rotator::curve);
    t.field("speed", &Rotator::speed);
    t.field("time", &Rotator::time);
    t.settings([](const Rotator& r, std::vector<ph::SettingProblem>& problems) {
        if (r.curve.empty()) problems.push_back({"curve", "needs at least one key"});
        if (!ph::isFinite(r.speed)) problems.push_back({"speed", "must be a finite number"});
    });
}
