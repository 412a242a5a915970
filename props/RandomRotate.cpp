/*
 * Applies two random turns per frame; nothing pulls the object back, so they add up and its
 * heading drifts.
 */
#include "props/RandomRotate.h"

void RandomRotate::update() {
    transform().rotate(ph::Vec3::up(), ph::Random::range(-range, range), ph::Space::Self);
    transform().rotate(ph::Vec3::right(), ph::Random::range(-range, range), ph::Space::Self);
}

PH_REGISTER_TYPE(RandomRotate, "RandomRotate", ph::Behaviour) { t.field("range", &RandomRotate::range); }
