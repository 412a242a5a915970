/*
 * Registers the four references by name, so that scene data can fill them.
 */
#include "frontend/UIManager.h"

#include "platform/core/Core.h"

using namespace ph;

PH_REGISTER_TYPE(UIManager, "UIManager", Behaviour) {
    t.field("Healthbar", &UIManager::Healthbar);
    t.field("unLockBtn", &UIManager::unLockBtn);
    t.field("archerModeBtn", &UIManager::archerModeBtn);
    t.field("archerBtn", &UIManager::archerBtn);
}
