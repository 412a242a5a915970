#include "cutscenes/Dialogue.h"

#include "cutscenes/DialogueManager.h"
#include "platform/core/SceneChecks.h"

void Dialogue::onEnable() {
    DialogueManager* manager = DialogueManager::Instance.get();
    if (!manager) {
        ph::sceneError(*this, "_Dialogue", "no DialogueManager is registered, the line is not shown");
        return;
    }
    manager->setPanelOpen(true);
    manager->LoadDialogueforTimeLine(Dialogue_);
}

void Dialogue::onDisable() {
    // While the scene is torn down the panel may already be gone; then there is nothing to close.
    DialogueManager* manager = DialogueManager::Instance.get();
    if (!manager || manager->destroyPending()) return;
    ph::GameObject* panel = manager->DialoguePanel.get();
    if (!panel || panel->destroyPending()) return;
    manager->setPanelOpen(false);
}

PH_REGISTER_TYPE(Dialogue, "Dialogue", ph::Behaviour) {
    t.field("_Dialogue", &Dialogue::Dialogue_);
}
