/*
 * Registers the two event lists as fields so scenes can wire them.
 */
#include "cutscenes/TimelineEvents.h"

PH_REGISTER_TYPE(TimelineEvents, "TimelineEvents", ph::Behaviour) {
    t.field("OnTimelineStart", &TimelineEvents::OnTimelineStart);
    t.field("OnTimelineEnd", &TimelineEvents::OnTimelineEnd);
}
