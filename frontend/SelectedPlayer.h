// Switches on the model of the chosen character in whatever scene carries it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class SelectedPlayer : public ph::Behaviour {
public:
    ph::Ref<ph::GameObject> Boy;
    ph::Ref<ph::GameObject> Girl;

    void awake() override;
};
