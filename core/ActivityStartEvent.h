// Fires its list once, when its object is created.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/EventList.h"

class ActivityStartEvent : public ph::Behaviour {
public:
    ph::EventList ActivitystartEvent;

    void awake() override { ActivitystartEvent.invoke(); }
};
