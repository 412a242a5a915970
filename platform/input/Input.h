// The input snapshot the game reads: touches, mouse, keys, the virtual movement stick and the
// look drag. The SDL client or scenario steps feed it; behaviours only read it.
#pragma once

#include <array>
#include <vector>

#include "platform/core/Math.h"

namespace ph {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int id = 0;
    Vec2 position;       // screen pixels, origin bottom-left
    Vec2 deltaPosition;  // since the last frame
    TouchPhase phase = TouchPhase::Began;
};

enum class Key { W, A, S, D, Up, Down, Left, Right, Space, LeftShift, LeftControl, Escape, E, F, Q, Return, Count };

class Input {
public:
    // Movement stick (or WASD): each axis -1..1, x right, y forward.
    static Vec2 moveAxis();
    // Look drag since the last frame, in screen pixels.
    static Vec2 lookDelta();
    static bool key(Key k);
    static bool keyDown(Key k);  // went down this frame
    static bool keyUp(Key k);    // went up this frame
    static const std::vector<Touch>& touches();
    static Vec2 mousePosition();
    static bool mouseButton(int button);
    static bool mouseButtonDown(int button);
    static bool mouseButtonUp(int button);
    static Vec2 screenSize();

    // Feeding, from the client or from scenario steps. Values hold until changed.
    static void setMoveAxis(Vec2 v);
    static void setLookDelta(Vec2 v);  // held: applied every frame until changed
    static void setKey(Key k, bool down);
    static void setTouches(std::vector<Touch> touches);
    static void setMouse(Vec2 position, int button, bool down);
    static void setScreenSize(Vec2 size);
    // Called once per frame before the game reads input: turns "down"/"up" edges into state.
    static void beginFrame();
    static void reset();
};

}  // namespace ph
