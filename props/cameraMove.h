// A camera that eases round to look at its current view point: after everything else has moved
// in a frame, it turns a fraction trasitionSpeed × frame time of the way there.
#pragma once

#include "platform/core/Core.h"
#include "platform/core/SceneChecks.h"

class cameraMove : public ph::Behaviour {
public:
    float trasitionSpeed = 0.0f;
    ph::Ref<ph::Transform> currentview;

    void lateUpdate() override;

private:
    ph::ReportOnce m_report;
};
