// On an object whose activity follows a cutscene (a timeline switches it on and off): fires
// OnTimelineStart when the object becomes active and OnTimelineEnd when it becomes inactive.
#pragma once

#include "platform/core/Core.h"

class TimelineEvents : public ph::Behaviour {
public:
    ph::EventList OnTimelineStart;
    ph::EventList OnTimelineEnd;

    void onEnable() override { OnTimelineStart.invoke(); }
    void onDisable() override { OnTimelineEnd.invoke(); }
};
