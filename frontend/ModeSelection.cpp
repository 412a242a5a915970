/*
 * Runs the mode screen on two stored integers: in start, "UnlockedLevelMode1" decides whether the
 * gate "UnlockMode" is open, and a press on the second mode reads that gate and uses it up. Both
 * modes and Back leave through loadScene, which hands the shared loading code this screen's slider
 * bar. The sensitivity slider is filled from the store in start and written back by
 * setSensitivity.
 */
#include "frontend/ModeSelection.h"

#include "core/PlayerPrefsManager.h"
#include "core/SceneLoading.h"
#include "platform/core/Core.h"
#include "platform/core/SceneChecks.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/TextRoutes.h"

using namespace ph;

void ModeSelection::start() {
    if (Slider* s = required(SensitivitSlider, *this, "SensitivitSlider"))
        s->setValue(Prefs::getFloat("Sensitivity", 0.2f));
    // Closed first, because a visit that left through the first mode stored 1 here. With
    // UnlockedLevelMode1 at 2 the gate then opens again and lockbtn is hidden; at 1 the gate stays
    // closed.
    Prefs::setInt("UnlockMode", 0);
    Log::debug(PlayerPrefsManager::UnlockedActivityPref());
    if (Prefs::getInt("UnlockedLevelMode1") >= 2) {
        Prefs::setInt("UnlockMode", 1);
        Log::debug(Prefs::getInt("UnlockMode"));
        setActiveIfSet(lockbtn, false, *this, "lockbtn");
    }
}

void ModeSelection::FirstModeSelection() {
    Prefs::setInt("UnlockMode", 1);
    startRoutine("loadScene", loadScene("LevelSelection"));
}

// A negative gate matches neither branch, so the press does nothing.
void ModeSelection::SecondModeSelection() {
    int gate = Prefs::getInt("UnlockMode");
    if (gate == 0) {
        startRoutine("message", message());
    } else if (gate > 0) {
        // The gate lets the second mode through once.
        Prefs::setInt("UnlockMode", 0);
        startRoutine("loadScene", loadScene("LevelSelection"));
    }
}

Routine ModeSelection::message() {
    Text* label = required(ModeNotPlayable, *this, "ModeNotPlayable");
    if (!label) co_return;
    // Kept as a Ref across the wait, because the label may be gone when the 2 s are over.
    Ref<Text> shown(label);
    label->gameObject().setActive(true);
    label->setText(kLockedLine);
    co_await seconds(2.0);
    // The first message to end hides it, also when a later press showed it again.
    if (Text* l = shown.get()) l->gameObject().setActive(false);
}

void ModeSelection::setSensitivity() {
    Slider* s = required(SensitivitSlider, *this, "SensitivitSlider");
    if (!s) return;
    Log::debug(s->value);
    Prefs::setFloat("Sensitivity", s->value);
}

void ModeSelection::Back() { startRoutine("loadScene", loadScene("MainMenu")); }

// Not a coroutine itself: it returns the routine that SceneLoading::run makes, for startRoutine to
// run.
Routine ModeSelection::loadScene(std::string sceneName) {
    return SceneLoading::run({.screen = loading, .onSlider = true, .slider = sliderBar, .formula = SceneLoading::Formula::Half,
                              .owner = SceneOwner(*this).label(), .barField = "sliderBar"},
                             std::move(sceneName));
}

// The message of the locked mode, for the content check.
static const bool g_texts = (ph::TextRoutes::addTexts<ModeSelection>([](const ModeSelection& m, std::vector<ph::TextUse>& out) {
                                 // Takes the same constant as message, so the check follows a
                                 // change of the wording.
                                 out.push_back({m.ModeNotPlayable.get(), ModeSelection::kLockedLine, ""});
                             }),
                             true);

PH_REGISTER_TYPE(ModeSelection, "ModeSelection", Behaviour) {
    t.field("loading", &ModeSelection::loading);
    t.field("sliderBar", &ModeSelection::sliderBar);
    t.field("ModeNotPlayable", &ModeSelection::ModeNotPlayable);
    t.field("lockbtn", &ModeSelection::lockbtn);
    t.field("SensitivitSlider", &ModeSelection::SensitivitSlider);
    t.op("FirstModeSelection", &ModeSelection::FirstModeSelection);
    t.op("SecondModeSelection", &ModeSelection::SecondModeSelection);
    t.op("setSensitivity", &ModeSelection::setSensitivity);
    t.op("Back", &ModeSelection::Back);
}
