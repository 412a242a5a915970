// Footstep sounds for a moving body, when the player has switched them on.
#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/physics/Rigidbody.h"

class Footsteps : public ph::Behaviour {
public:
    ph::Ref<ph::Rigidbody> rigidbody;
    ph::Ref<ph::AudioSource> audioSource;

    void start() override;
    void update() override;
};
