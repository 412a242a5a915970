/*
 * Destroys the game object that carries the collider entering the trigger.
 */
#include "props/DESTROYER.h"

#include "platform/physics/Collider.h"

void DESTROYER::onTriggerEnter(ph::Collider& other) { world().destroy(&other.gameObject()); }

PH_REGISTER_TYPE(DESTROYER, "DESTROYER", ph::Behaviour) {}
