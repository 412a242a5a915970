/*
 * Checks stored player progress through PlayerPrefsManager's static accessors and through
 * SaveManager, whose Activity is the same stored level index. The values live in Prefs and not in
 * the objects, so a write through one manager is seen by the other and by the accessors.
 */
#include "core/PlayerPrefsManager.h"
#include "core/SaveManager.h"
#include "tests/core/FlowTestSupport.h"

using namespace ph;
using ph::test::FlowTest;

using ProgressStore = FlowTest;

TEST_F(ProgressStore, AFreshInstallReadsTheDefaults) {
    EXPECT_EQ(PlayerPrefsManager::ActivityPref(), 0);
    EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), 0);
    EXPECT_EQ(PlayerPrefsManager::CharacterPref(), 0);
    EXPECT_EQ(PlayerPrefsManager::CashPref(), 500);
    EXPECT_FLOAT_EQ(Prefs::getFloat("Sensitivity", 0.2f), 0.2f);
    EXPECT_EQ(PlayerPrefsManager::EnvPref(), 0);
    EXPECT_EQ(PlayerPrefsManager::CarStatus(), 0);
    // Reading writes nothing.
    EXPECT_FALSE(Prefs::hasKey("Cash"));
}

TEST_F(ProgressStore, EachPropertyIsItsKeyReadAndWrittenOnEveryAccess) {
    // Setter and getter are overloads of one name; the two pointer types pick the right one.
    struct Case { const char* key; void (*set)(int); int (*get)(); };
    const Case cases[] = {
        {"CurrentLevel", PlayerPrefsManager::ActivityPref, PlayerPrefsManager::ActivityPref},
        {"UnlockedLevel", PlayerPrefsManager::UnlockedActivityPref, PlayerPrefsManager::UnlockedActivityPref},
        {"CurrentCharacter", PlayerPrefsManager::CharacterPref, PlayerPrefsManager::CharacterPref},
        {"Cash", PlayerPrefsManager::CashPref, PlayerPrefsManager::CashPref},
        {"CurrentEnv", PlayerPrefsManager::EnvPref, PlayerPrefsManager::EnvPref},
        {"status", PlayerPrefsManager::CarStatus, PlayerPrefsManager::CarStatus},
    };
    for (const Case& c : cases) {
        // 7 and 4 differ from each other and from the -1 fallback, so neither a missing key nor a
        // stale value can pass.
        c.set(7);
        EXPECT_EQ(Prefs::getInt(c.key, -1), 7) << c.key;
        Prefs::setInt(c.key, 4);  // another writer: no cached copy may hide it
        EXPECT_EQ(c.get(), 4) << c.key;
    }
}

TEST_F(ProgressStore, TheFirstSaveManagerOfASceneStaysRegisteredAndItsActivityIsTheLevelIndex) {
    World w;
    auto& first = w.createObject("Save1").addComponent<SaveManager>();
    auto& second = w.createObject("Save2").addComponent<SaveManager>();
    EXPECT_EQ(SaveManager::Instance.get(), &first);
    EXPECT_NE(SaveManager::Instance.get(), &second);

    // Written through the unregistered manager and read through the registered one.
    second.Activity(6);
    EXPECT_EQ(PlayerPrefsManager::ActivityPref(), 6);
    EXPECT_EQ(first.Activity(), 6);
    EXPECT_EQ(readField(first, "Activity"), json(6));

    // Once its object is gone the registration reads empty and the next one takes it.
    w.destroy(first.gameObject());
    w.flushDestroyed();
    // The second manager still exists but does not move up: the registration stays empty until
    // another is created.
    EXPECT_FALSE(SaveManager::Instance);
    auto& third = w.createObject("Save3").addComponent<SaveManager>();
    EXPECT_EQ(SaveManager::Instance.get(), &third);
}
