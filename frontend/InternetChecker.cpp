/*
 * Polls the network state on each update and shows or hides one panel to match. Without a panel it
 * reports the missing reference once and does nothing more.
 */
#include "frontend/InternetChecker.h"

#include "platform/app/App.h"
#include "platform/core/Core.h"
#include "platform/core/SceneChecks.h"

using namespace ph;

void InternetChecker::update() {
    GameObject* panel = internetCheckerPanel.get();
    if (!panel) {
        if (!m_reported) sceneError(*this, "internetCheckerPanel", "not set");
        m_reported = true;
        return;
    }
    // The panel follows the network both ways, from the next frame on.
    bool offline = !App::networkReachable();
    // Switches only on a change, so a steady network does not set the panel again each frame.
    if (panel->activeSelf() != offline) panel->setActive(offline);
}

void InternetChecker::ExitGame() { App::quit(); }

PH_REGISTER_TYPE(InternetChecker, "InternetChecker", Behaviour) {
    t.field("internetCheckerPanel", &InternetChecker::internetCheckerPanel);
    t.op("ExitGame", &InternetChecker::ExitGame);
}

