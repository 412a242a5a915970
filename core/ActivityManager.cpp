/*
 * GameManager's Init calls Init here, which fetches the save manager, gathers the activity objects
 * and switches on the one for the stored level index. Index reads and writes go through levelIndex
 * and storeLevelIndex, so the choice between save manager and preference store is made only there.
 * The unlock operations just store a number; the scene follows at the next NextActivity.
 */
#include "core/ActivityManager.h"

#include "core/PlayerPrefsManager.h"
#include "platform/core/Core.h"
#include "platform/core/SceneChecks.h"

using namespace ph;

Ref<ActivityManager> ActivityManager::Instance;

void ActivityManager::awake() {
    if (!Instance) Instance = this;
}

// The order matters: NextActivity needs both the save manager for the index and the filled list.
void ActivityManager::Init() {
    saveManager = SaveManager::Instance;
    GetActivites();
    NextActivity();
}

void ActivityManager::GetActivites() {
    world().time().timeScale = 1.0f;
    Activity.clear();
    GameObject* parent = required(Activities, *this, "Activities");
    if (!parent) return;
    Transform& t = parent->transform();
    Activity.reserve(size_t(t.childCount()));
    for (int i = 0; i < t.childCount(); ++i) Activity.emplace_back(&t.child(i)->gameObject());
}

// Does not advance the index. Switching all off first means a repeat call for the same level also
// switches its activity on afresh, which starts its init routine again.
void ActivityManager::NextActivity() {
    for (auto& a : Activity)
        if (a) a->setActive(false);
    if (GameObject* a = requiredEntry(Activity, levelIndex(), *this, "Activity")) a->setActive(true);
}

void ActivityManager::NexActivityUnlock() { storeLevelIndex(levelIndex() + 1); }

void ActivityManager::NexActivityUnlock(int i) { storeLevelIndex(i); }

void ActivityManager::GetRefferences() { saveManager = SaveManager::Instance; }

// The level index goes through the save manager. Without one the store is read directly: it is
// the same key, and leaving every activity off would strand the level.
int ActivityManager::levelIndex() const {
    if (SaveManager* s = saveManager.get()) return s->Activity();
    sceneError(*this, "saveManager", "not set");
    return PlayerPrefsManager::ActivityPref();
}

void ActivityManager::storeLevelIndex(int value) {
    // The early return keeps the fallback below from running after a successful hand-over.
    if (SaveManager* s = saveManager.get()) return s->Activity(value);
    sceneError(*this, "saveManager", "not set");
    PlayerPrefsManager::ActivityPref(value);
}

PH_REGISTER_TYPE(ActivityManager, "ActivityManager", Behaviour) {
    t.field("Activities", &ActivityManager::Activities);
    t.field("Activity", &ActivityManager::Activity);
    t.field("saveManager", &ActivityManager::saveManager);
    t.op("Init", &ActivityManager::Init);
    t.op("GetActivites", &ActivityManager::GetActivites);
    t.op("NextActivity", &ActivityManager::NextActivity);
    t.op("NexActivityUnlock", overload<>(&ActivityManager::NexActivityUnlock));
    t.op("NexActivityUnlock", overload<int>(&ActivityManager::NexActivityUnlock));
    t.op("GetRefferences", &ActivityManager::GetRefferences);
}
