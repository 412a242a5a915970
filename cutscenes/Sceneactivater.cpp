#include "cutscenes/Sceneactivater.h"

#include <string>

#include "platform/prefs/Prefs.h"

void Sceneactivater::awake() {
    if (ph::GameObject* environment = Environment.get())
        environment->setActive(true);
    else
        ph::Log::error("Sceneactivater on '", gameObject().name(), "': Environment: no object");
}

void Sceneactivater::start() {
    // Nothing in the game writes this key; a build for a trailer or a test sets it.
    const int value = ph::Prefs::getInt("TimeLineValue", 0);
    if (value != 1 && value != 2) return;
    const size_t index = size_t(value - 1);
    ph::GameObject* camera = index < TimeLinecameras.size() ? TimeLinecameras[index].get() : nullptr;
    if (!camera) {
        ph::Log::error("Sceneactivater on '", gameObject().name(), "': TimeLinecameras[", index,
                       "]: TimeLineValue ", value, " needs ", index + 1, " camera", index ? "s" : "", ", ",
                       TimeLinecameras.size() > index ? "the entry is empty"
                                                      : "the list has " + std::to_string(TimeLinecameras.size()));
        return;
    }
    camera->setActive(true);
}

PH_REGISTER_TYPE(Sceneactivater, "Sceneactivater", ph::Behaviour) {
    t.field("Environment", &Sceneactivater::Environment);
    t.field("TimeLinecameras", &Sceneactivater::TimeLinecameras);
}
