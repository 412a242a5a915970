// The mode screen: two modes, the second behind a gate ("UnlockMode", closed each time the
// screen opens), and the look-sensitivity slider. Both modes lead to the same level screen.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Widgets.h"

class ModeSelection : public ph::Behaviour {
public:
    // Shown for 2 s when the locked mode is pressed.
    static constexpr const char* kLockedLine = "Play first Mode or See the add";

    ph::Ref<ph::GameObject> loading;
    ph::Ref<ph::Slider> sliderBar;
    ph::Ref<ph::Text> ModeNotPlayable;
    ph::Ref<ph::GameObject> lockbtn;
    ph::Ref<ph::Slider> SensitivitSlider;

    void start() override;

    void FirstModeSelection();
    void SecondModeSelection();
    void setSensitivity();
    void Back();

    // Shows the lock message for 2 s.
    ph::Routine message();
    ph::Routine loadScene(std::string sceneName);
};
