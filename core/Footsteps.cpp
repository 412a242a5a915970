#include "core/Footsteps.h"

#include "platform/core/Core.h"
#include "platform/prefs/Prefs.h"

using namespace ph;

void Footsteps::start() {
    rigidbody = getComponent<Rigidbody>();
    audioSource = getComponent<AudioSource>();
    if (!rigidbody) Log::error("Footsteps: no Rigidbody on ", gameObject().name());
    if (!audioSource) Log::error("Footsteps: no AudioSource on ", gameObject().name());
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
