// The gameplay scene's facade over the level index, used by the activity chain.
#pragma once

#include "platform/core/Component.h"

class SaveManager : public ph::Behaviour {
public:
    // The first save manager of a scene stays registered; one whose object is gone reads empty.
    static ph::Ref<SaveManager> Instance;

    // "CurrentLevel", the same value as PlayerPrefsManager::ActivityPref.
    int Activity() const;
    void Activity(int value);

    // Called by the level flow controller at start; there is nothing to prepare.
    void Init() {}

    void awake() override;
};
