// Collects the gameplay scene's activities (child i of `Activities` is level index i) and
// switches on the one of the stored level index.
#pragma once

#include <vector>

#include "core/SaveManager.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class ActivityManager : public ph::Behaviour {
public:
    // The first manager of a scene stays registered.
    static ph::Ref<ActivityManager> Instance;

    ph::Ref<ph::GameObject> Activities;
    // Filled at start with the children of `Activities`, in child order.
    std::vector<ph::Ref<ph::GameObject>> Activity;
    ph::Ref<SaveManager> saveManager;

    void Init();
    void GetActivites();
    void NextActivity();
    // No upper bound: content may move past the last activity; NextActivity then reports it.
    void NexActivityUnlock();
    void NexActivityUnlock(int i);
    void GetRefferences();

    void awake() override;

private:
    int levelIndex() const;
    void storeLevelIndex(int value);
};
