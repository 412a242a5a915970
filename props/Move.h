// Walks the object straight ahead along its own forward axis at 10 units per second of game
// time (the crowd that the spawner sends across the street).
#pragma once

#include "platform/core/Core.h"

class Move : public ph::Behaviour {
public:
    void update() override;
};
