#include "frontend/Sceneload.h"

#include "core/SceneLoading.h"
#include "platform/core/Core.h"

using namespace ph;

void Sceneload::start() { startRoutine("NextScene", NextScene()); }

Routine Sceneload::NextScene() {
    SceneLoading steps;
    steps.screen = loading;
    steps.onSlider = true;
    steps.slider = LoadSceneSlider;
    steps.formula = SceneLoading::Formula::Half;
    steps.owner = displayName();
    steps.barField = "LoadSceneSlider";
    return SceneLoading::run(std::move(steps), SceneName);
}

PH_REGISTER_TYPE(Sceneload, "Sceneload", Behaviour) {
    t.field("loading", &Sceneload::loading);
    t.field("LoadSceneSlider", &Sceneload::LoadSceneSlider);
    t.field("SceneName", &Sceneload::SceneName);
}
