/*
 * Steps by speed × frame time: 0.2 units in 0.02 s.
 */
#include "props/Move.h"

namespace {
constexpr float kSpeed = 10.0f;
}

void Move::update() { transform().translate(ph::Vec3::forward() * (kSpeed * world().time().deltaTime), ph::Space::Self); }

PH_REGISTER_TYPE(Move, "Move", ph::Behaviour) {}
