#include "frontend/LevelSelection.h"

#include "ads/AddsCalling.h"
#include "core/PlayerPrefsManager.h"
#include "core/SceneLoading.h"
#include "platform/core/Core.h"
#include "platform/core/SceneChecks.h"

using namespace ph;

int LevelSelection::unlockedLevel() {
    int u = PlayerPrefsManager::UnlockedActivityPref();
    if (u >= 0 && u <= 9) return u;
    if (!m_reportedUnlocked) sceneError(*this, "UnlockedLevel", "the stored unlocked level " + std::to_string(u) + " is outside 0..9; only level 1 is open");
    m_reportedUnlocked = true;
    return 0;
}

void LevelSelection::start() {
    Transform* parent = required(levels, *this, "levels");
    if (!parent) return;
    // The unlocked level is read again at each test. Buttons above it keep the state the scene
    // gives them: greyed out, with their lock showing.
    for (int i = 0; i <= unlockedLevel(); ++i) {
        Transform* child = parent->child(i);
        Button* b = child ? child->gameObject().getComponent<Button>() : nullptr;
        if (!b) {
            sceneError(*this, "levels", "no button at child " + std::to_string(i) + " of " + parent->gameObject().name());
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
    return SceneLoading::run({.screen = loading, .wait = 2.0, .fill = Bar, .owner = SceneOwner(*this).label()}, std::move(sceneName));
}

PH_REGISTER_TYPE(LevelSelection, "LevelSelection", Behaviour) {
    t.field("loading", &LevelSelection::loading);
    t.field("Bar", &LevelSelection::Bar);
    t.field("levels", &LevelSelection::levels);
    t.op("PlayLevel", &LevelSelection::PlayLevel);
    t.op("BackButton", &LevelSelection::BackButton);
}
