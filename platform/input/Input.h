// The input snapshot the game reads: touches, mouse, keys, the virtual movement stick and the
// look drag. The SDL client or scenario steps feed it; behaviours only read it.
//
// Feeding happens between frames; beginFrame() turns what was fed into this frame's snapshot,
// so every reader sees the same input for the whole frame. Pointer presses and releases are
// also kept as an ordered list of events, so a tap that goes down and up between two frames
// still reaches the UI; a key that does reads down for that one frame.
#pragma once

#include <array>
#include <string_view>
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

// The digits are the number row's, in its order: 1 to 9, then 0 (`Digit1` + n is the key n
// places along it).
enum class Key {
    W, A, S, D, Up, Down, Left, Right, Space, LeftShift, LeftControl, Escape, E, F, Q, Return,
    R, T, G, C, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9, Digit0,
    Tab, K, M, P, X,
    Count
};

// A key by its name as scenario and content files write it ("Space", "W", "Escape", "1");
// Key::Count if unknown.
Key keyFromName(std::string_view name);
const char* keyName(Key k);
// The key as a keyboard's cap reads, for the HUD to show ("Enter", "Esc", "1").
const char* keyCaption(Key k);

// The mouse pointer's id; touches use their own ids (0, 1, ...).
constexpr int kMousePointerId = -1;

struct PointerEvent {
    enum class Type { Down, Up };
    Type type = Type::Down;
    int pointerId = kMousePointerId;
    Vec2 position;  // screen pixels, origin bottom-left
    bool canceled = false;  // an Up the player did not make (the window lost focus): no tap
};

class Input {
public:
    // Movement stick (or WASD): each axis -1..1, x right, y forward. The held axis, the
    // on-screen stick and the keys add up.
    static Vec2 moveAxis();
    // Look drag since the last frame, in screen pixels: the held delta plus this frame's drag.
    static Vec2 lookDelta();
    static bool key(Key k);
    static bool keyDown(Key k);  // went down this frame
    static bool keyUp(Key k);    // went up this frame
    // The keys went up this frame because the window lost the focus, not by the player's hand.
    static bool keysCanceled();
    static const std::vector<Touch>& touches();
    static Vec2 mousePosition();
    static bool mouseButton(int button);
    static bool mouseButtonDown(int button);
    static bool mouseButtonUp(int button);
    static Vec2 screenSize();
    // This frame's pointer presses and releases (mouse button 0 and touches), in feed order.
    static const std::vector<PointerEvent>& pointerEvents();

    // Feeding, from the client or from scenario steps. Values hold until changed.
    static void setMoveAxis(Vec2 v);
    static void setLookDelta(Vec2 v);  // held: applied every frame until changed
    // The on-screen stick a finger or the mouse works (-1..1 each way); held until changed.
    static void setStickAxis(Vec2 v);
    // Look drag a finger or the mouse made this frame, added during the frame before behaviours
    // read it; it lasts for this frame only.
    static void addLookDrag(Vec2 v);
    static void setKey(Key k, bool down);
    // Replaces the touch list as given (phases included). Touches that begin or end here
    // also become pointer events; after the frame that saw them, Began and Moved touches
    // read Stationary and Ended or Canceled ones leave the list.
    static void setTouches(std::vector<Touch> touches);
    // Touch feeding one finger at a time, as the client's touch events arrive. The list stays
    // in id order, so while fingers 0..n-1 are down the touch with id i is at position i.
    static void touchBegan(int id, Vec2 position);
    static void touchMoved(int id, Vec2 position);
    static void touchEnded(int id, Vec2 position, bool canceled = false);
    // Button 0 going down or up also becomes a pointer event.
    static void setMouse(Vec2 position, int button, bool down);
    static void setMousePosition(Vec2 position);
    // Lets go of everything held without a tap: every touch ends canceled, the mouse buttons
    // and the keys come up (the window lost focus, so their releases would never arrive).
    static void cancelPointers();
    static void setScreenSize(Vec2 size);
    // Called once per frame before the game reads input: turns what was fed into the snapshot.
    static void beginFrame();
    static void reset();
};

}  // namespace ph
