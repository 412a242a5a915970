// Names the progress keys of the key-value store. Every property reads or writes the store on
// each access: nothing is cached, so two scenes never disagree about the player's progress.
#pragma once

#include "platform/core/Component.h"

class PlayerPrefsManager : public ph::Behaviour {
public:
    // "CurrentLevel": the level being played or about to be played.
    static int ActivityPref();
    static void ActivityPref(int value);
    // "UnlockedLevel": the highest level the level screen offers.
    static int UnlockedActivityPref();
    static void UnlockedActivityPref(int value);
    // "CurrentCharacter": 0 the boy, 1 the girl.
    static int CharacterPref();
    static void CharacterPref(int value);
    // "Cash": a fresh install starts with 500.
    static int CashPref();
    static void CashPref(int value);
    // "CurrentEnv" and "status": kept for old saves; nothing reads them.
    static int EnvPref();
    static void EnvPref(int value);
    static int CarStatus();
    static void CarStatus(int value);
};
