/*
 * Forwards the level index to PlayerPrefsManager and offers it to content as a property.
 */
#include "core/SaveManager.h"

#include "core/PlayerPrefsManager.h"
#include "platform/core/Registry.h"

ph::Ref<SaveManager> SaveManager::Instance;

int SaveManager::Activity() const { return PlayerPrefsManager::ActivityPref(); }
void SaveManager::Activity(int value) { PlayerPrefsManager::ActivityPref(value); }

void SaveManager::awake() {
    // A later manager leaves a living one in place, but takes over once the earlier one's object
    // is gone.
    if (!Instance) Instance = this;
}

PH_REGISTER_TYPE(SaveManager, "SaveManager", ph::Behaviour) {
    t.property<int>("Activity", [](const SaveManager& s) { return s.Activity(); },
                    [](SaveManager& s, int v) { s.Activity(v); });
    t.op("Init", &SaveManager::Init);
}
