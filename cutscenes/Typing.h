// A stand-alone typewriter for a plain label on the same object: it types `story` once, at its
// own speed, when the object starts.
#pragma once

#include <string>

#include "platform/core/Core.h"
#include "platform/ui/Widgets.h"

class Typing : public ph::Behaviour {
public:
    // The label on this object, looked up when it starts.
    ph::Ref<ph::Text> txt;
    std::string story;
    // Seconds per character.
    float typingSpeed = 0.01f;

    void start() override;
    ph::Routine PlayText();
};
