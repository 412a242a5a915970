/*
 * Turns menu presses into a scene load, an opened address, a sound or a change of animation. Play
 * starts the load routine before it asks for the ad, and the three link operations go through
 * openLink, which takes the base address from the app's settings. Scene references are tested
 * before use, and a missing one is reported.
 */
#include "frontend/MainMenu.h"

#include "ads/AddsCalling.h"
#include "core/SceneLoading.h"
#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/app/App.h"
#include "platform/core/Core.h"
#include "platform/core/SceneChecks.h"

using namespace ph;

void MainMenu::Play() {
    startRoutine("loadScene", loadScene("CharacterSelection"));
    // The load is under way whatever the ad does.
    AddsCalling::Guarded(&AddsCalling::Show_Ads);
}

Routine MainMenu::loadScene(std::string sceneName) {
    return SceneLoading::run({.screen = loading, .wait = 2.0, .fill = Bar, .owner = SceneOwner(*this).label()}, std::move(sceneName));
}

// The suffix is joined on with nothing between, so the setting must end exactly where the suffix
// belongs. RateUs adds the app identifier this way; the other links add nothing.
void MainMenu::openLink(const char* setting, const std::string& suffix) {
    std::string base = App::link(setting);
    if (base.empty()) {
        // The address itself is never written to the log; only that it is missing.
        Log::info(displayName(), ": the link ", setting, " is not configured, so nothing opens");
        return;
    }
    App::openURL(base + suffix);
}

void MainMenu::MoreGames() { openLink("developerPage"); }
void MainMenu::RateUs() { openLink("storeListing", App::identifier()); }
void MainMenu::privacypolicy() { openLink("privacyPolicy"); }

void MainMenu::PlayAudio() {
    if (AudioSource* a = required(myAudio, *this, "myAudio")) a->play();
}

// Hands over from the Animator on the menu's first child to the legacy Animation on entry 1 of
// AnimButton. The halves are independent: a missing Animator is reported and the button's
// animation is still switched on.
void MainMenu::Animation_On() {
    Transform* first = transform().child(0);
    Animator* animator = first ? first->gameObject().getComponent<Animator>() : nullptr;
    if (animator) animator->setEnabled(false);
    else sceneError(*this, "child 0", "no Animator on the first child of " + gameObject().name());
    GameObject* button = requiredEntry(AnimButton, 1, *this, "AnimButton");
    if (!button) return;
    if (Animation* legacy = button->getComponent<Animation>()) legacy->setEnabled(true);
    else sceneError(*this, "AnimButton[1]", "no Animation on " + button->name());
}

PH_REGISTER_TYPE(MainMenu, "MainMenu", Behaviour) {
    t.field("loading", &MainMenu::loading);
    t.field("Bar", &MainMenu::Bar);
    t.field("AnimButton", &MainMenu::AnimButton);
    t.field("myAudio", &MainMenu::myAudio);
    t.op("Play", &MainMenu::Play);
    t.op("MoreGames", &MainMenu::MoreGames);
    t.op("RateUs", &MainMenu::RateUs);
    t.op("privacypolicy", &MainMenu::privacypolicy);
    t.op("PlayAudio", &MainMenu::PlayAudio);
    t.op("Animation_On", &MainMenu::Animation_On);
}
