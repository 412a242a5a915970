/*
 * Polls the picture's fill amount and, past the threshold, prepares the done button once. TaskDone
 * ends the polling, while m_fired separately guards the event, since TaskDoneFunction() can also
 * be called as a scene operation.
 */
#include "props/PaintController.h"

#include "platform/core/SceneChecks.h"

namespace {
constexpr float kEnough = 0.6f;
}

void PaintController::update() {
    if (TaskDone) return;
    ph::Image* picture = image.get();
    if (!picture || !(picture->fillAmount > kEnough)) return;
    if (ph::Button* done = ph::required(button, *this, "button")) {
        done->gameObject().setActive(true);
        done->removeAllListeners();
        // The listener checks this reference at tap time, so a tap after the controller is gone
        // does nothing.
        ph::Ref<PaintController> self(this);
        done->addListener([self] {
            if (PaintController* p = self.get()) p->TaskDoneFunction();
        });
    }
    // Set even when the button is unset, so that error is not repeated every frame.
    TaskDone = true;
}

void PaintController::TaskDoneFunction() {
    // The task completes once: a second tap on the button must not complete it again.
    if (m_fired) return;
    m_fired = true;
    TaskDoneEvent.invoke();
}

PH_REGISTER_TYPE(PaintController, "PaintController", ph::Behaviour) {
    t.field("image", &PaintController::image);
    t.field("button", &PaintController::button);
    t.field("TaskDone", &PaintController::TaskDone);
    t.field("TaskDoneEvent", &PaintController::TaskDoneEvent);
    t.op("TaskDoneFunction", &PaintController::TaskDoneFunction);
}
