/*
 * Empties the bar in awake, then begins the main menu's load routine from start. There is no
 * loading screen object, so hasScreen is false and only the bar is handed to the loader.
 */
#include "frontend/splash.h"

#include "core/SceneLoading.h"
#include "platform/core/Core.h"
#include "platform/core/SceneChecks.h"

using namespace ph;

void splash::awake() {
    if (Image* bar = Bar.get()) bar->setFillAmount(0.0f);
}

void splash::start() { startRoutine("loadScene", loadScene("MainMenu")); }

Routine splash::loadScene(std::string sceneName) {
    return SceneLoading::run({.hasScreen = false, .wait = 2.0, .fill = Bar, .owner = SceneOwner(*this).label()}, std::move(sceneName));
}

PH_REGISTER_TYPE(splash, "splash", Behaviour) { t.field("Bar", &splash::Bar); }
