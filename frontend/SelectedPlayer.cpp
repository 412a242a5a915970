/*
 * Reads the stored character in awake and switches on its model, 0 for Boy and 1 for Girl. Other
 * values switch on neither, and no model is switched off here, so both should begin inactive.
 */
#include "frontend/SelectedPlayer.h"

#include "core/PlayerPrefsManager.h"
#include "platform/core/Core.h"
#include "platform/core/SceneChecks.h"

using namespace ph;

void SelectedPlayer::awake() {
    switch (PlayerPrefsManager::CharacterPref()) {
        case 0: setActiveIfSet(Boy, true, *this, "Boy"); break;
        case 1: setActiveIfSet(Girl, true, *this, "Girl"); break;
        default: break;
    }
}

PH_REGISTER_TYPE(SelectedPlayer, "SelectedPlayer", Behaviour) {
    t.field("Boy", &SelectedPlayer::Boy);
    t.field("Girl", &SelectedPlayer::Girl);
}
