/*
 * Switches on the environment in awake, then lets start turn a stored number into a camera to
 * activate. The default 0 leaves the cameras alone, and a choice with no usable entry is reported.
 */
#include "cutscenes/Sceneactivater.h"

#include <string>

#include "platform/core/SceneChecks.h"
#include "platform/prefs/Prefs.h"

void Sceneactivater::awake() {
    ph::setActiveIfSet(Environment, true, *this, "Environment");
}

void Sceneactivater::start() {
    // Nothing in the game writes this key; a build for a trailer or a test sets it.
    const int value = ph::Prefs::getInt("TimeLineValue", 0);
    if (value != 1 && value != 2) return;
    // The stored value counts from 1 and the list from 0: 2 picks TimeLinecameras[1], and with a
    // one-entry list that becomes null and is reported as needing 2 cameras.
    const size_t index = size_t(value - 1);
    ph::GameObject* camera = index < TimeLinecameras.size() ? TimeLinecameras[index].get() : nullptr;
    if (!camera) {
        ph::sceneError(*this, "TimeLinecameras[" + std::to_string(index) + "]",
                       "TimeLineValue " + std::to_string(value) + " needs " + std::to_string(index + 1) + " camera" +
                           (index ? "s" : "") + ", " +
                           (TimeLinecameras.size() > index ? "the entry is empty"
                                                           : "the list has " + std::to_string(TimeLinecameras.size())));
        return;
    }
    camera->setActive(true);
}

PH_REGISTER_TYPE(Sceneactivater, "Sceneactivater", ph::Behaviour) {
    t.field("Environment", &Sceneactivater::Environment);
    t.field("TimeLinecameras", &Sceneactivater::TimeLinecameras);
}
