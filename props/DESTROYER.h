// A despawn volume: whatever enters its trigger is destroyed, whoever it is (the spawner's
// crowd walks into one at the end of the street).
#pragma once

#include "platform/core/Core.h"

class DESTROYER : public ph::Behaviour {
public:
    void onTriggerEnter(ph::Collider& other) override;
};
