// Which of her states a set piece goes off in. A trigger says it in its field "HerStates" (a
// level's ending takes PATROL and INVESTIGATE: her routine, or standing to look); an empty list
// takes her in any state. `prankhouse check` refuses a trigger that ends a level without saying.
#pragma once

#include <vector>

#include "antagonist/EnemySightNew.h"

// True when the registered antagonist is in one of `accepted` (always, for an empty list, or
// when there is no antagonist with a state machine to hold the set piece back).
bool herStateFits(const std::vector<states>& accepted);

// A trigger's entry, held for as long as the contact lasts until her state fits. It is held at
// least until the next physics step, so that she has looked about from where she stands first:
// a kid in plain sight there is seen (and chased) before the set piece can go off at her. A set
// piece she stands in when a chase ends is not lost; leaving the trigger drops it.
class HeldEntry {
public:
    // On entry: true when the trigger goes off now (only when it takes her in any state).
    bool enter(const std::vector<states>& accepted) {
        m_held = !accepted.empty();
        return !m_held;
    }
    // While the contact lasts: true once a held entry may go off.
    bool stay(const std::vector<states>& accepted) {
        if (!m_held || !herStateFits(accepted)) return false;
        m_held = false;
        return true;
    }
    void exit() { m_held = false; }

private:
    bool m_held = false;
};
