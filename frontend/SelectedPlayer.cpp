#include "frontend/SelectedPlayer.h"

#include "core/PlayerPrefsManager.h"
#include "core/SceneChecks.h"
#include "platform/core/Core.h"

using namespace ph;

void SelectedPlayer::awake() {
    switch (PlayerPrefsManager::CharacterPref()) {
        case 0: flow::setActive(Boy, true, displayName(), "Boy"); break;
        case 1: flow::setActive(Girl, true, displayName(), "Girl"); break;
        default: break;
    }
}

PH_REGISTER_TYPE(SelectedPlayer, "SelectedPlayer", Behaviour) {
    t.field("Boy", &SelectedPlayer::Boy);
    t.field("Girl", &SelectedPlayer::Girl);
}
