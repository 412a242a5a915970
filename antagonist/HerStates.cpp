/*
 * Asks the GameManager for the antagonist afresh on each call and looks for her present state in
 * the list given.
 */
#include "antagonist/HerStates.h"

#include <algorithm>

#include "core/GameManager.h"

bool herStateFits(const std::vector<states>& accepted) {
    if (accepted.empty()) return true;
    GameManager* gm = GameManager::Instance.get();
    ph::GameObject* her = gm ? gm->Dreda.get() : nullptr;
    const EnemySightNew* sight = her ? her->getComponent<EnemySightNew>() : nullptr;
    return !sight || std::find(accepted.begin(), accepted.end(), sight->state) != accepted.end();
}
