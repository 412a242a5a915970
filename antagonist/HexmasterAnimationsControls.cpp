#include "antagonist/HexmasterAnimationsControls.h"

#include "platform/anim/Animator.h"

using namespace ph;

// The name is older than what it does: scenes call it to have her start an angry talk.
void HexmasterAnimationsControls::SetAllAnimationsOff() {
    if (HexmasterAnimator) HexmasterAnimator->setBool("AngryTalk", true);
}

void HexmasterAnimationsControls::Scream() {
    if (HexmasterAnimator) HexmasterAnimator->setBool("Scream", true);
}

void HexmasterAnimationsControls::Frightened() {
    if (HexmasterAnimator) HexmasterAnimator->setBool("Frightened", true);
}

PH_REGISTER_TYPE(HexmasterAnimationsControls, "HexmasterAnimationsControls", ph::Behaviour) {
    t.field("HexmasterAnimator", &HexmasterAnimationsControls::HexmasterAnimator);
    t.op("SetAllAnimationsOff", &HexmasterAnimationsControls::SetAllAnimationsOff);
    t.op("Scream", &HexmasterAnimationsControls::Scream);
    t.op("Frightened", &HexmasterAnimationsControls::Frightened);
}
