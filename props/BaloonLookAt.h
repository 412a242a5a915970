// A balloon that drifts for a while and then keeps turning to face its target: from 6 s of game
// time after its first frame it faces the target every frame. TargetPlayer() turns it at once.
#pragma once

#include "platform/core/Core.h"
#include "platform/core/SceneChecks.h"

class BaloonLookAt : public ph::Behaviour {
public:
    ph::Ref<ph::Transform> target;

    void update() override;
    void TargetPlayer();

private:
    bool m_counting = false;
    double m_firstUpdate = 0;
    ph::ReportOnce m_report;
};
