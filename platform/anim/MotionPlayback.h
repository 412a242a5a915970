// Pieces shared by the animator and the legacy animation component: posing objects from
// transform curves, finding events due in a time window, calling an event's operation.
#pragma once

#include <string>

#include "platform/anim/AnimatorController.h"
#include "platform/core/GameObject.h"

namespace ph {

// Writes the channels a transform curve drives, blended by `weight` (0..1) over the current pose.
void applyTransformCurve(const TransformCurve& tc, Transform& t, float time, float weight);

// Calls fn(event) for each event whose time falls in (from, to] of the unwrapped motion time
// ([from, to] when includeFrom): once per pass through a looping motion.
template <class F> void forEachDueEvent(const Motion& m, float from, float to, bool includeFrom, F&& fn);

// Calls the event's operation on every behaviour of `go` that offers it (except `self`).
// False, with `error` set, when nothing took the call.
bool callAnimationEvent(GameObject& go, const Component* self, const AnimationEvent& e, std::string& error);

// The transform a curve path names below `root` ("" or "." is the root itself).
Transform* findCurveTarget(Transform& root, const std::string& path);

template <class F> void forEachDueEvent(const Motion& m, float from, float to, bool includeFrom, F&& fn) {
    if (m.events.empty() || to < from) return;
    auto window = [&](float lo, float hi, bool inclusiveLo) {
        for (const AnimationEvent& e : m.events) {
            if (e.time > hi) break;
            if (e.time > lo || (inclusiveLo && e.time >= lo)) fn(e);
        }
    };
    const float L = m.length;
    if (!m.loop) {
        float lo = std::min(from, L), hi = std::min(to, L);
        if (hi > lo || includeFrom) window(lo, hi, includeFrom);
        return;
    }
    long first = long(std::floor(from / L)), last = long(std::floor(to / L));
    if (last - first > 4) first = last - 4;  // a huge step plays a few passes, not thousands
    for (long k = first; k <= last; ++k) {
        float lo = std::max(from - float(k) * L, 0.0f), hi = std::min(to - float(k) * L, L);
        bool inclusive = k > first || includeFrom;
        if (hi > lo || inclusive) window(lo, hi, inclusive);
    }
}

}  // namespace ph
