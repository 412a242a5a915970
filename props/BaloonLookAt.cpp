/*
 * Waits six seconds of game time from its first update, then turns towards the target on each
 * update that has one.
 */
#include "props/BaloonLookAt.h"

namespace {
constexpr double kDelay = 6.0;
// Without it, a sum landing just under six would wait another frame.
constexpr double kSlack = 1e-6;  // game time is a sum of frame times
}  // namespace

void BaloonLookAt::update() {
    const double now = world().time().time;
    if (!m_counting) {
        m_counting = true;
        m_firstUpdate = now;
    }
    if (now - m_firstUpdate + kSlack >= kDelay) TargetPlayer();
}

void BaloonLookAt::TargetPlayer() {
    if (ph::Transform* t = m_report.need(target, *this, "target")) transform().lookAt(*t);
}

PH_REGISTER_TYPE(BaloonLookAt, "BaloonLookAt", ph::Behaviour) {
    t.field("target", &BaloonLookAt::target);
    t.op("TargetPlayer", &BaloonLookAt::TargetPlayer);
}
