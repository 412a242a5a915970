// The loading routine every screen leaves by, the menus and the gameplay scene alike: optionally
// wait, switch the loading screen on, optionally wait again, load the next scene asynchronously
// (it replaces this one) and show the load's progress once per frame on a bar. The screens
// differ only in their waits, their indicator (an image's fill or a slider) and the formula
// from progress to bar.
#pragma once

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/ui/Widgets.h"

struct SceneLoading {
    enum class Formula {
        OverNinetyNine,  // p / 0.99: a full bar from 0.99 on
        Half,            // p * 0.5: never more than half a bar
    };

    double preWait = 0;                    // seconds of game time before the loading screen
    bool hasScreen = true;
    ph::Ref<ph::GameObject> screen{};
    double wait = 0;                       // seconds of game time before the load begins
    bool onSlider = false;                 // the indicator: a slider's value, or
    ph::Ref<ph::Slider> slider{};
    ph::Ref<ph::Image> fill{};             // an image's fill amount
    Formula formula = Formula::OverNinetyNine;
    // Who is loading, and the names of its fields, for the error lines.
    std::string owner{};
    const char* screenField = "loading";
    const char* barField = "Bar";

    static float barValue(Formula formula, float progress);

    // The routine itself; the owner starts it under its own routine name.
    static ph::Routine run(SceneLoading steps, std::string sceneName);
};
