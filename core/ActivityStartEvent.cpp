/*
 * Registers the start event list as a field, by name.
 */
#include "core/ActivityStartEvent.h"

#include "platform/core/Registry.h"

PH_REGISTER_TYPE(ActivityStartEvent, "ActivityStartEvent", ph::Behaviour) {
    t.field("ActivitystartEvent", &ActivityStartEvent::ActivitystartEvent);
}
