// A car on a drive that gives way to people: while the kid stands in the road just ahead of its
// nose, the drive it is on waits, with a honk, and goes on once the way has been clear a moment.
// The drives are timelines that carry the car along its way; without this, a car carried on
// would shove whoever stands in front of it down the road.
#pragma once

#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"
#include "platform/timeline/PlayableDirector.h"

class GiveWay : public ph::Behaviour {
public:
    // The car the drives move; its forward is its front.
    ph::Ref<ph::Transform> Car;
    // The timeline players that drive it.
    std::vector<ph::Ref<ph::PlayableDirector>> Drives;
    // From the car's middle to its nose, and half its width, in metres.
    float nose = 2.1f;
    float halfWidth = 1.0f;
    // How far ahead of the nose the road must be clear.
    float reach = 1.2f;
    // How long the road must stay clear before the car goes on.
    float clearFor = 0.6f;
    ph::AudioClipRef horn;

    void update() override;

    // Whether the kid stands in the car's way now.
    bool blocked() const;
    // Whether a drive waits for the road to clear.
    bool waiting() const { return bool(m_waiting); }

private:
    ph::Ref<ph::PlayableDirector> m_waiting;
    float m_clear = 0;
};
