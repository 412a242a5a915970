// A noisy pumpkin. The level's first touch of any pumpkin only makes it sound; every later
// touch of any of them also raises the alarm at the pumpkin touched.
#pragma once

#include "platform/core/Core.h"
#include "platform/physics/Physics.h"

class PumpkinTrigger : public ph::Behaviour {
public:
    void onCollisionEnter(const ph::Collision& collision) override;
    void onTriggerEnter(ph::Collider& other) override;

private:
    void touched();
};
