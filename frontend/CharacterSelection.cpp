/*
 * Keeps the two character models, their borders and the stored choice in step: 0 is the boy, 1 the
 * girl. SelectGirl and SelectBoy clear the other model, show their own and raise its "Select"
 * flag, which anim lowers a second later. Select and Back both leave through Loading and write no
 * choice, because it is already stored at each pick.
 */
#include "frontend/CharacterSelection.h"

#include "core/PlayerPrefsManager.h"
#include "core/SceneLoading.h"
#include "platform/anim/Animator.h"
#include "platform/core/Core.h"
#include "platform/core/SceneChecks.h"

using namespace ph;

void CharacterSelection::start() {
    // Opening the screen replaces an earlier choice with the boy. Active states and borders are
    // not touched here, so the scene itself has to start out showing him.
    PlayerPrefsManager::CharacterPref(0);
    setSelect(Boy, "Boy", true);
    startRoutine("anim", anim(Boy));
}

void CharacterSelection::SelectGirl() {
    // Cleared here because the boy's own one-second wait may still be running when the girl is
    // picked.
    setSelect(Boy, "Boy", false);
    setActiveIfSet(Boy, false, *this, "Boy");
    setBorder(BorderBoy, "BorderBoy", false);
    setBorder(BorderGirl, "BorderGirl", true);
    setActiveIfSet(Girl, true, *this, "Girl");
    setSelect(Girl, "Girl", true);
    startRoutine("anim", anim(Girl));
    PlayerPrefsManager::CharacterPref(1);
}

// Picking the boy while he is already shown runs all the steps again, including a new one-second
// wait.
void CharacterSelection::SelectBoy() {
    setSelect(Girl, "Girl", false);
    setActiveIfSet(Girl, false, *this, "Girl");
    setBorder(BorderBoy, "BorderBoy", true);
    setBorder(BorderGirl, "BorderGirl", false);
    setActiveIfSet(Boy, true, *this, "Boy");
    setSelect(Boy, "Boy", true);
    startRoutine("anim", anim(Boy));
    PlayerPrefsManager::CharacterPref(0);
}

void CharacterSelection::Select() { startRoutine("Loading", Loading("LevelSelection")); }
void CharacterSelection::Back() { startRoutine("Loading", Loading("MainMenu")); }

// Takes the Ref by value because the body resumes a second later, when the caller has long
// returned.
Routine CharacterSelection::anim(Ref<GameObject> Character) {
    co_await seconds(1.0);
    // The routine belongs to the screen, not to the model: a model switched off meanwhile
    // still has its flag cleared.
    if (GameObject* model = Character.get())
        if (Animator* a = model->getComponent<Animator>()) a->setBool("Select", false);
}

// Not a coroutine itself: it runs at once and returns the routine that SceneLoading::run makes.
Routine CharacterSelection::Loading(std::string sceneName) {
    return SceneLoading::run({.preWait = 1.0, .screen = loading, .wait = 2.0, .fill = Bar, .owner = SceneOwner(*this).label()},
                             std::move(sceneName));
}

void CharacterSelection::setSelect(const Ref<GameObject>& model, const char* field, bool value) {
    GameObject* m = required(model, *this, field);
    if (!m) return;
    // A model without an Animator is reported here; anim can pass over the same case silently
    // because setSelect has run before it.
    if (Animator* a = m->getComponent<Animator>()) a->setBool("Select", value);
    else sceneError(*this, field, "no Animator on " + m->name());
}

void CharacterSelection::setBorder(const Ref<Image>& border, const char* field, bool enabled) {
    if (Image* i = required(border, *this, field)) i->setEnabled(enabled);
}

PH_REGISTER_TYPE(CharacterSelection, "CharacterSelection", Behaviour) {
    t.field("loading", &CharacterSelection::loading);
    t.field("Bar", &CharacterSelection::Bar);
    t.field("Boy", &CharacterSelection::Boy);
    t.field("Girl", &CharacterSelection::Girl);
    t.field("BorderBoy", &CharacterSelection::BorderBoy);
    t.field("BorderGirl", &CharacterSelection::BorderGirl);
    t.op("SelectBoy", &CharacterSelection::SelectBoy);
    t.op("SelectGirl", &CharacterSelection::SelectGirl);
    t.op("Select", &CharacterSelection::Select);
    t.op("Back", &CharacterSelection::Back);
}
