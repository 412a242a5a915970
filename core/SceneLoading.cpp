#include "core/SceneLoading.h"

#include "platform/content/SceneManager.h"
#include "platform/core/Core.h"
#include "platform/core/SceneChecks.h"

using namespace ph;

float SceneLoading::barValue(Formula formula, float progress) {
    float v = formula == Formula::Half ? progress * 0.5f : progress / 0.99f;
    return isFinite(v) ? clamp01(v) : 0.0f;
}

Routine SceneLoading::run(SceneLoading steps, std::string sceneName) {
    if (steps.preWait > 0) co_await seconds(steps.preWait);
    if (steps.hasScreen) setActiveIfSet(steps.screen, true, SceneOwner(steps.owner), steps.screenField);
    if (steps.wait > 0) co_await seconds(steps.wait);
    std::shared_ptr<SceneLoadOperation> op = SceneManager::get().loadSceneAsync(sceneName);
    // A missing bar is said once per load, not every frame.
    if (steps.onSlider) required(steps.slider, SceneOwner(steps.owner), steps.barField);
    else required(steps.fill, SceneOwner(steps.owner), steps.barField);
    while (!op->isDone()) {
        float v = barValue(steps.formula, op->progress());
        if (Slider* s = steps.onSlider ? steps.slider.get() : nullptr) s->setValue(v);
        if (Image* i = steps.onSlider ? nullptr : steps.fill.get()) i->setFillAmount(v);
        co_await nextFrame();
    }
    // A scene that could not be loaded leaves this one running: take the loading screen away
    // again rather than leave the player stuck behind it.
    if (op->failed() && steps.hasScreen) setActiveIfSet(steps.screen, false, SceneOwner(steps.owner), steps.screenField);
}
