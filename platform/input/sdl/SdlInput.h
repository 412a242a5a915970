// The windowed client's input: SDL events fed into the input snapshot. Client only.
//
// Mouse and finger positions become screen pixels of the drawable (origin bottom-left), so they
// match what the canvases lay out in. Fingers get small ids, the lowest free first. Losing the
// focus lets go of every finger, button and key without a tap. What the pointers then do (tap
// widgets, steer, look) is the UI's business, as for scenario steps.
#pragma once

union SDL_Event;

namespace ph::sdl {

// Feeds one event (mouse, touch, keys, window focus).
void feedInputEvent(const SDL_Event& e);

}  // namespace ph::sdl
