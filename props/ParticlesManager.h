// Drops a copy of an effect (a puff of dust, a splash) at a point of the scene, unrotated,
// optionally pushed along a direction. The template is a scene object, usually kept switched
// off; its copy comes to life switched on, wherever it is placed.
#pragma once

#include "platform/core/Core.h"

class ParticlesManager : public ph::Behaviour {
public:
    void ParticleInstantiate(ph::GameObject* Particle, ph::Transform* Position);
    void ParticleInstantiate(ph::GameObject* Particle, ph::Transform* Position, ph::Vec3 Direction, float Offset);

private:
    void place(ph::GameObject* Particle, ph::Transform* Position, ph::Vec3 shift);
};
