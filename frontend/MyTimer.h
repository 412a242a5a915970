// The level's count-down on the HUD, shown as minutes and seconds ("2:5" at 125 s). When it runs
// out the level fails. It stands still while the time scale is 0 (the panels), and each time its
// object is switched on it starts again from `levelTime`.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Widgets.h"

class MyTimer : public ph::Behaviour {
public:
    ph::Ref<ph::RichText> timerText;
    float levelTime = 0;  // seconds
    float textCount = 0;  // seconds left
    bool setval = true;   // the count-down runs

    void onObjectActivated() override;
    void update() override;

    void boolenbabled(bool setbool);
    void checkTime();

    // "minutes:seconds" as the label shows `seconds` left.
    static std::string format(float seconds);

private:
    bool m_saidNoText = false;
    bool m_saidNoManager = false;
};
