// The arrow that points the player to the next thing to do: it registers itself when it starts
// and faces its Target every frame; scene content sets the Target as the level moves on.
#pragma once

#include "platform/core/Core.h"

class ArrowLookAt : public ph::Behaviour {
public:
    static ph::Ref<ArrowLookAt> Instance;
    ph::Ref<ph::Transform> Target;

    void start() override;
    void update() override;
};
