#include "frontend/CharacterSelection.h"

#include "core/PlayerPrefsManager.h"
#include "core/SceneChecks.h"
#include "core/SceneLoading.h"
#include "platform/anim/Animator.h"
#include "platform/core/Core.h"

using namespace ph;

void CharacterSelection::start() {
    PlayerPrefsManager::CharacterPref(0);
    setSelect(Boy, "Boy", true);
    startRoutine("anim", anim(Boy));
}

void CharacterSelection::SelectGirl() {
    setSelect(Boy, "Boy", false);
    flow::setActive(Boy, false, displayName(), "Boy");
    setBorder(BorderBoy, "BorderBoy", false);
    setBorder(BorderGirl, "BorderGirl", true);
    flow::setActive(Girl, true, displayName(), "Girl");
    setSelect(Girl, "Girl", true);
    startRoutine("anim", anim(Girl));
    PlayerPrefsManager::CharacterPref(1);
}

void CharacterSelection::SelectBoy() {
    setSelect(Girl, "Girl", false);
    flow::setActive(Girl, false, displayName(), "Girl");
    setBorder(BorderBoy, "BorderBoy", true);
    setBorder(BorderGirl, "BorderGirl", false);
    flow::setActive(Boy, true, displayName(), "Boy");
    setSelect(Boy, "Boy", true);
    startRoutine("anim", anim(Boy));
    PlayerPrefsManager::CharacterPref(0);
}

void CharacterSelection::Select() { startRoutine("Loading", Loading("LevelSelection")); }
void CharacterSelection::Back() { startRoutine("Loading", Loading("MainMenu")); }

Routine CharacterSelection::anim(Ref<GameObject> Character) {
    co_await seconds(1.0);
    // The routine belongs to the screen, not to the model: a model switched off meanwhile
    // still has its flag cleared.
    if (GameObject* model = Character.get())
        if (Animator* a = model->getComponent<Animator>()) a->setBool("Select", false);
}

Routine CharacterSelection::Loading(std::string sceneName) {
    return SceneLoading::run({.preWait = 1.0, .screen = loading, .wait = 2.0, .fill = Bar, .owner = displayName()},
                             std::move(sceneName));
}

void CharacterSelection::setSelect(const Ref<GameObject>& model, const char* field, bool value) {
    GameObject* m = flow::required(model, displayName(), field);
    if (!m) return;
    if (Animator* a = m->getComponent<Animator>()) a->setBool("Select", value);
    else Log::error(displayName(), ": ", field, " (", m->name(), ") has no Animator");
}

void CharacterSelection::setBorder(const Ref<Image>& border, const char* field, bool enabled) {
    if (Image* i = flow::required(border, displayName(), field)) i->setEnabled(enabled);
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
