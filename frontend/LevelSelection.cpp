#include "frontend/LevelSelection.h"

#include "ads/AddsCalling.h"
#include "core/PlayerPrefsManager.h"
#include "core/SceneChecks.h"
#include "core/SceneLoading.h"
#include "platform/core/Core.h"

using namespace ph;

int LevelSelection::unlockedLevel() {
    int u = PlayerPrefsManager::UnlockedActivityPref();
    if (u >= 0 && u <= 9) return u;
    if (!m_reportedUnlocked) Log::error(displayName(), ": the stored unlocked level ", u, " is outside 0..9; only level 1 is open");
    m_reportedUnlocked = true;
    return 0;
}

void LevelSelection::start() {
    Transform* parent = flow::required(levels, displayName(), "levels");
    if (!parent) return;
    // The unlocked level is read again at each test. Buttons above it keep the state the scene
    // gives them: greyed out, with their lock showing.
    for (int i = 0; i <= unlockedLevel(); ++i) {
        Transform* child = parent->child(i);
        Button* b = child ? child->gameObject().getComponent<Button>() : nullptr;
        if (!b) {
            Log::error(displayName(), ": levels (", parent->gameObject().name(), ") has no button at child ", i);
            return;
        }
        b->interactable = true;
    }
}

void LevelSelection::PlayLevel(int lvl) {
    PlayerPrefsManager::ActivityPref(lvl);
    startRoutine("Loading", Loading("GamePlay"));
    // The loading screen is up and its wait running when the ad is asked for.
    AddsCalling::Guarded(&AddsCalling::Show_Ads);
}

void LevelSelection::BackButton() { startRoutine("Loading", Loading("CharacterSelection")); }

Routine LevelSelection::Loading(std::string sceneName) {
    return SceneLoading::run({.screen = loading, .wait = 2.0, .fill = Bar, .owner = displayName()}, std::move(sceneName));
}

PH_REGISTER_TYPE(LevelSelection, "LevelSelection", Behaviour) {
    t.field("loading", &LevelSelection::loading);
    t.field("Bar", &LevelSelection::Bar);
    t.field("levels", &LevelSelection::levels);
    t.op("PlayLevel", &LevelSelection::PlayLevel);
    t.op("BackButton", &LevelSelection::BackButton);
}
