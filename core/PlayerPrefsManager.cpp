/*
 * Maps each progress property to one integer key of the key-value store: the overload without
 * arguments reads it, the one with a value writes it. Values pass through without a range check,
 * so code that uses one as an index has to check it, as chosenEntry does with CharacterPref.
 */
#include "core/PlayerPrefsManager.h"

#include "platform/core/Registry.h"
#include "platform/prefs/Prefs.h"

using ph::Prefs;

int PlayerPrefsManager::ActivityPref() { return Prefs::getInt("CurrentLevel", 0); }
void PlayerPrefsManager::ActivityPref(int value) { Prefs::setInt("CurrentLevel", value); }
int PlayerPrefsManager::UnlockedActivityPref() { return Prefs::getInt("UnlockedLevel", 0); }
void PlayerPrefsManager::UnlockedActivityPref(int value) { Prefs::setInt("UnlockedLevel", value); }
int PlayerPrefsManager::CharacterPref() { return Prefs::getInt("CurrentCharacter", 0); }
void PlayerPrefsManager::CharacterPref(int value) { Prefs::setInt("CurrentCharacter", value); }
// 500 is only the fallback of the read and is not stored here, so changing it also changes the
// balance seen by players whose "Cash" was never written.
int PlayerPrefsManager::CashPref() { return Prefs::getInt("Cash", 500); }
void PlayerPrefsManager::CashPref(int value) { Prefs::setInt("Cash", value); }
int PlayerPrefsManager::EnvPref() { return Prefs::getInt("CurrentEnv", 0); }
void PlayerPrefsManager::EnvPref(int value) { Prefs::setInt("CurrentEnv", value); }
int PlayerPrefsManager::CarStatus() { return Prefs::getInt("status", 0); }
void PlayerPrefsManager::CarStatus(int value) { Prefs::setInt("status", value); }

// Only static properties: content may attach it, but there is nothing to set on it.
PH_REGISTER_TYPE(PlayerPrefsManager, "PlayerPrefsManager", ph::Behaviour) {}
