// The windowed client's input: SDL events fed into the input snapshot. Client only.
#pragma once

union SDL_Event;

namespace ph::sdl {

// Feeds one event (mouse, touch, keys, window size). Positions become screen pixels with the
// origin at the bottom left; a mouse moved with the right button held drags the view.
void feedInputEvent(const SDL_Event& e);
// Once per frame, after the events and before World::tick: hands over the frame's look drag.
void endInputEvents();

}  // namespace ph::sdl
