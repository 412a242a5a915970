/*
 * Both overloads pass through place(), which checks the arguments and makes the copy; they differ
 * only in the shift they hand over.
 */
#include "props/ParticlesManager.h"

#include "platform/core/SceneChecks.h"

void ParticlesManager::ParticleInstantiate(ph::GameObject* Particle, ph::Transform* Position) {
    place(Particle, Position, ph::Vec3::zero());
}

void ParticlesManager::ParticleInstantiate(ph::GameObject* Particle, ph::Transform* Position, ph::Vec3 Direction,
                                           float Offset) {
    // Direction is not normalised, so its length counts too: (0, 2, 0) with Offset 0.5 shifts the
    // copy by 1 unit.
    place(Particle, Position, Direction * Offset);
}

void ParticlesManager::place(ph::GameObject* Particle, ph::Transform* Position, ph::Vec3 shift) {
    if (!Particle || !Position) {
        ph::sceneError(*this, "ParticleInstantiate", !Particle ? "Particle: not set" : "Position: not set");
        return;
    }
    ph::GameObject& copy = world().instantiate(*Particle, Position->position() + shift, ph::Quat::identity());
    copy.setActive(true);
}

PH_REGISTER_TYPE(ParticlesManager, "ParticlesManager", ph::Behaviour) {
    // Both operations share one name; overload<> selects the member function by its parameter
    // types.
    t.op("ParticleInstantiate", ph::overload<ph::GameObject*, ph::Transform*>(&ParticlesManager::ParticleInstantiate));
    t.op("ParticleInstantiate",
         ph::overload<ph::GameObject*, ph::Transform*, ph::Vec3, float>(&ParticlesManager::ParticleInstantiate));
}
