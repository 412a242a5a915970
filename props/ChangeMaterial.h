// Cycles the object's renderer through a list of materials, one every `time` seconds, for as
// long as the object lives (a blinking sign, a flickering screen). Starts once, when the object
// starts; deactivating the object ends the cycle for good.
#pragma once

#include <vector>

#include "platform/core/Core.h"
#include "platform/gfx/Renderer.h"

class ChangeMaterial : public ph::Behaviour {
public:
    std::vector<ph::MaterialRef> material;
    // The object's own renderer, looked up when it starts.
    ph::Ref<ph::Renderer> rend;
    // Seconds before each material shows.
    float time = 0.0f;

    void start() override;

private:
    ph::Routine Cycle();
};
