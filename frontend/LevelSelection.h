// The level screen: one button per level, usable up to the unlocked level. A level button
// stores the level index and loads the gameplay scene, with an interstitial on the way.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Widgets.h"

class LevelSelection : public ph::Behaviour {
public:
    ph::Ref<ph::GameObject> loading;
    ph::Ref<ph::Image> Bar;
    // Child i carries the button of level index i.
    ph::Ref<ph::Transform> levels;

    void start() override;

    void PlayLevel(int lvl);
    void BackButton();

    ph::Routine Loading(std::string sceneName);

private:
    // The stored unlocked level; one outside 0..9 counts as 0 (said once per visit).
    int unlockedLevel();
    bool m_reportedUnlocked = false;
};
