// Switches the level's environment on when the gameplay scene is created, and one of the two
// timeline cameras when the stored "TimeLineValue" asks for it.
#pragma once

#include <vector>

#include "platform/core/Core.h"

class Sceneactivater : public ph::Behaviour {
public:
    // The level's environment root.
    ph::Ref<ph::GameObject> Environment;
    // Entries 0 and 1 are used.
    std::vector<ph::Ref<ph::GameObject>> TimeLinecameras;

    void awake() override;
    void start() override;
};
