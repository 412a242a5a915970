#include "core/Footsteps.h"

#include "platform/core/Core.h"
#include "platform/core/SceneChecks.h"
#include "platform/prefs/Prefs.h"

using namespace ph;

void Footsteps::start() {
    rigidbody = getComponent<Rigidbody>();
    audioSource = getComponent<AudioSource>();
    if (!rigidbody) sceneError(*this, "rigidbody", "no Rigidbody on this object");
    if (!audioSource) sceneError(*this, "audioSource", "no AudioSource on this object");
}

void Footsteps::update() {
    if (Prefs::getInt("FootSoundON", 0) != 1) return;
    Rigidbody* body = rigidbody.get();
    AudioSource* source = audioSource.get();
    if (!body || !source) return;
    // One step sound at a time, and only faster than a slow walk.
    if (body->velocity().length() > 2.0f && !source->isPlaying()) source->play();
}

// Nothing to set per scene: it finds its body and source itself.
PH_REGISTER_TYPE(Footsteps, "Footsteps", Behaviour) {}
