// Holds the HUD's jump button and look field for scene components, and keeps the stored
// "Running" flag: 0 when it starts, 1 after RunOn, 0 after RunOff.
#pragma once

#include "platform/core/Core.h"

class FixedButton;
class FixedTouchField;

class MyScript : public ph::Behaviour {
public:
    static ph::Ref<MyScript> Instance;  // the one that started last

    ph::Ref<FixedButton> JumpButton;
    ph::Ref<FixedTouchField> TouchField;

    void start() override;
    void RunOn();
    void RunOff();
};
