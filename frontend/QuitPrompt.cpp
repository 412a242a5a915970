/*
 * Shows and hides the panel, and stops or restarts the world's time along with it.
 */
#include "frontend/QuitPrompt.h"

#include "platform/app/App.h"
#include "platform/core/Core.h"
#include "platform/core/SceneChecks.h"

using namespace ph;

void QuitPrompt::Open() {
    GameObject* panel = required(Panel, *this, "Panel");
    if (!panel || panel->activeSelf()) return;
    panel->setActive(true);
    world().time().timeScale = 0.0f;
}

void QuitPrompt::Close() {
    GameObject* panel = required(Panel, *this, "Panel");
    // Without this test, a Close on a closed panel would restart time that something else had
    // stopped.
    if (!panel || !panel->activeSelf()) return;
    panel->setActive(false);
    // The scale goes to 1, whatever it was before Open.
    world().time().timeScale = 1.0f;
}

void QuitPrompt::Quit() { App::quit(); }

PH_REGISTER_TYPE(QuitPrompt, "QuitPrompt", Behaviour) {
    t.field("Panel", &QuitPrompt::Panel);
    t.op("Open", &QuitPrompt::Open);
    t.op("Close", &QuitPrompt::Close);
    t.op("Quit", &QuitPrompt::Quit);
}
