// A painting task: once the player has filled more than 60 % of the picture, the done button
// appears, and tapping it completes the task through the scene's event list.
#pragma once

#include "platform/core/Core.h"
#include "platform/ui/Widgets.h"

class PaintController : public ph::Behaviour {
public:
    // The picture being painted; its fill amount (0..1) is how much is done.
    ph::Ref<ph::Image> image;
    ph::Ref<ph::Button> button;
    bool TaskDone = false;
    ph::EventList TaskDoneEvent;

    void update() override;
    void TaskDoneFunction();

private:
    bool m_fired = false;
};
