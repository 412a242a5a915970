#include "core/Activity.h"

#include "core/GameManager.h"
#include "core/PlayerPrefsManager.h"
#include "platform/core/Core.h"

using namespace ph;

// Every activity sits switched off until the manager picks the level's one.
void Activity::awake() { gameObject().setActive(false); }

void Activity::onEnable() { OnActivityInit(); }

void Activity::OnActivityInit() { startRoutine("OnActivityInit", initRoutine()); }

Routine Activity::initRoutine() {
    co_await seconds(OnInitDelayTimer);
    OnInit.invoke();
}

void Activity::ActivityComplete(float delay) { startRoutine("ActivityComplete", completeRoutine(delay)); }

Routine Activity::completeRoutine(float delay) {
    co_await seconds(delay);
    ActivityComplete();
}

void Activity::ActivityComplete() {
    // A level lost (a capture under way, the clock run out) is not completed after all: no
    // reward, and nothing of its completion runs.
    if (GameManager* gm = GameManager::Instance.get(); gm && !gm->MayBeWon()) {
        Log::info("Activity on '", gameObject().name(), "': completion refused: the level is already lost");
        return;
    }
    // The cash is paid before the list runs, so whatever the list does sees the new balance.
    PlayerPrefsManager::CashPref(PlayerPrefsManager::CashPref() + 1000);
    OnComplete.invoke();
}

void Activity::ActivityFailed() { OnFailed.invoke(); }

PH_REGISTER_TYPE(Activity, "Activity", Behaviour) {
    t.field("OnInitDelayTimer", &Activity::OnInitDelayTimer);
    t.field("OnInit", &Activity::OnInit);
    t.field("OnComplete", &Activity::OnComplete);
    t.field("OnFailed", &Activity::OnFailed);
    t.op("OnActivityInit", &Activity::OnActivityInit);
    t.op("ActivityComplete", overload<float>(&Activity::ActivityComplete));
    t.op("ActivityComplete", overload<>(&Activity::ActivityComplete));
    t.op("ActivityFailed", &Activity::ActivityFailed);
}
