// Shows the balloon set of the stored level: entry "CurentLevel" of the list when the object
// starts. Nothing in the game writes that key, so the first set shows unless a build or a test
// stores another.
#pragma once

#include <vector>

#include "platform/core/Core.h"

class Baloons : public ph::Behaviour {
public:
    // One object per level.
    std::vector<ph::Ref<ph::GameObject>> Baloon;

    void start() override;
};
