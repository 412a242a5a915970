// The first scene the application opens: its bar starts empty and, 2 s after the scene starts,
// the main menu loads.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/ui/Widgets.h"

class splash : public ph::Behaviour {
public:
    ph::Ref<ph::Image> Bar;

    void awake() override;
    void start() override;

    ph::Routine loadScene(std::string sceneName);
};
