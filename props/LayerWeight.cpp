/*
 * Raises layer 1 on state entry, whichever layer the state is on.
 */
#include "props/LayerWeight.h"

void LayerWeight::onStateEnter(ph::Animator& animator, int) { animator.setLayerWeight(1, 1.0f); }

PH_REGISTER_TYPE(LayerWeight, "LayerWeight", ph::StateMachineBehaviour) {}
