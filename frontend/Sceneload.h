// Placed in a scene, loads the configured scene as soon as that scene starts.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Widgets.h"

class Sceneload : public ph::Behaviour {
public:
    ph::Ref<ph::GameObject> loading;
    ph::Ref<ph::Slider> LoadSceneSlider;
    std::string SceneName;

    void start() override;

    ph::Routine NextScene();
};
