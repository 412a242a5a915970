/*
 * Passes SceneName, the loading screen and the slider to the shared scene loader in a routine
 * begun from start. No press or condition comes first, so SceneName must be set in the scene data.
 */
#include "frontend/Sceneload.h"

#include "core/SceneLoading.h"
#include "platform/core/Core.h"
#include "platform/core/SceneChecks.h"

using namespace ph;

void Sceneload::start() { startRoutine("NextScene", NextScene()); }

Routine Sceneload::NextScene() {
    return SceneLoading::run({.screen = loading, .onSlider = true, .slider = LoadSceneSlider,
                              .formula = SceneLoading::Formula::Half, .owner = SceneOwner(*this).label(), .barField = "LoadSceneSlider"},
                             SceneName);
}

PH_REGISTER_TYPE(Sceneload, "Sceneload", Behaviour) {
    t.field("loading", &Sceneload::loading);
    t.field("LoadSceneSlider", &Sceneload::LoadSceneSlider);
    t.field("SceneName", &Sceneload::SceneName);
}
