// On an animator state: entering the state brings the animator's second layer (layer 1) in at
// full weight; leaving it changes nothing.
#pragma once

#include "platform/anim/Animator.h"

class LayerWeight : public ph::StateMachineBehaviour {
public:
    void onStateEnter(ph::Animator& animator, int layer) override;
};
