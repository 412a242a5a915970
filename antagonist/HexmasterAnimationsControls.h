// One-shot animation switches of the teacher for scene content.
#pragma once

#include "platform/core/Core.h"

namespace ph {
class Animator;
}

class HexmasterAnimationsControls : public ph::Behaviour {
public:
    ph::Ref<ph::Animator> HexmasterAnimator;

    void SetAllAnimationsOff();
    void Scream();
    void Frightened();
};
