/*
 * Translates SDL mouse, finger, key and window events into calls on Input's static feeding
 * functions. feedInputEvent is the way in: it converts positions to bottom-left pixels, maps keys
 * and buttons to the game's own, and drops those without a counterpart. The finger map is the one
 * piece of state kept here. A finger down fills it, motion and lifting look it up, and lifting or
 * losing the focus empties it, so it has to change in step with the touches Input holds.
 */
#include "platform/input/sdl/SdlInput.h"

#include <SDL.h>

#include <map>
#include <utility>

#include "platform/input/Input.h"

namespace ph::sdl {

namespace {

// SDL names a finger by its touch device and a large number; the game expects small ids, the
// lowest free one first, as phones give them.
std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> g_fingers;

// With `create` false an unknown finger gives -1 and the map stays as it is, so a finger that was
// never seen going down cannot start a touch.
int fingerIndex(SDL_TouchID device, SDL_FingerID f, bool create) {
    auto key = std::make_pair(device, f);
    if (auto it = g_fingers.find(key); it != g_fingers.end()) return it->second;
    if (!create) return -1;
    int id = 0;
    // The map is ordered by device and finger, not by id, so each candidate id is checked against
    // all entries. With ids 1 and 2 held, 0 is free and is given out; with 0 and 1 held, the third
    // pass settles on 2.
    for (bool taken = true; taken;) {
        taken = false;
        for (auto& [k, v] : g_fingers)
            if (v == id) taken = true;
        if (taken) ++id;
    }
    g_fingers[key] = id;
    return id;
}

// Window coordinates (points, top-left origin) to screen pixels (bottom-left origin). On a
// high-density display the drawable has more pixels than the window has points.
Vec2 fromWindow(Uint32 windowId, int x, int y) {
    Vec2 screen = Input::screenSize();
    int ww = int(screen.x), wh = int(screen.y), dw = ww, dh = wh;
    // If SDL no longer knows the window, the sizes stay at the screen size and the scale is 1.
    if (SDL_Window* w = SDL_GetWindowFromID(windowId)) {
        SDL_GetWindowSize(w, &ww, &wh);
        SDL_GL_GetDrawableSize(w, &dw, &dh);
        if (dw <= 0 || dh <= 0) {
            dw = ww;
            dh = wh;
        }
    }
    float sx = ww > 0 ? float(dw) / float(ww) : 1.0f, sy = wh > 0 ? float(dh) / float(wh) : 1.0f;
    // The flip uses the height in points, before scaling. In an 800 x 600 window with a 1600 x
    // 1200 drawable, the point (100, 50) becomes (200, 1100).
    return {float(x) * sx, float(wh - y) * sy};
}

// Fingers come normalised to the window.
Vec2 fromFinger(float x, float y) {
    Vec2 screen = Input::screenSize();
    return {x * screen.x, (1.0f - y) * screen.y};
}

// Scancodes name physical key positions, so WASD stays in the same place on other keyboard
// layouts. Key::Count means the game has no such key, and the caller skips it.
Key keyOf(SDL_Scancode s) {
    switch (s) {
        case SDL_SCANCODE_W: return Key::W;
        case SDL_SCANCODE_A: return Key::A;
        case SDL_SCANCODE_S: return Key::S;
        case SDL_SCANCODE_D: return Key::D;
        case SDL_SCANCODE_UP: return Key::Up;
        case SDL_SCANCODE_DOWN: return Key::Down;
        case SDL_SCANCODE_LEFT: return Key::Left;
        case SDL_SCANCODE_RIGHT: return Key::Right;
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
        case SDL_SCANCODE_LCTRL: return Key::LeftControl;
        case SDL_SCANCODE_ESCAPE: return Key::Escape;
        case SDL_SCANCODE_AC_BACK: return Key::Escape;  // the phone's Back key
        case SDL_SCANCODE_E: return Key::E;
        case SDL_SCANCODE_F: return Key::F;
        case SDL_SCANCODE_Q: return Key::Q;
        case SDL_SCANCODE_RETURN: return Key::Return;
        case SDL_SCANCODE_KP_ENTER: return Key::Return;
        case SDL_SCANCODE_R: return Key::R;
        case SDL_SCANCODE_T: return Key::T;
        case SDL_SCANCODE_G: return Key::G;
        case SDL_SCANCODE_C: return Key::C;
        case SDL_SCANCODE_1: return Key::Digit1;
        case SDL_SCANCODE_2: return Key::Digit2;
        case SDL_SCANCODE_3: return Key::Digit3;
        case SDL_SCANCODE_4: return Key::Digit4;
        case SDL_SCANCODE_5: return Key::Digit5;
        case SDL_SCANCODE_6: return Key::Digit6;
        case SDL_SCANCODE_7: return Key::Digit7;
        case SDL_SCANCODE_8: return Key::Digit8;
        case SDL_SCANCODE_9: return Key::Digit9;
        case SDL_SCANCODE_0: return Key::Digit0;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_K: return Key::K;
        case SDL_SCANCODE_M: return Key::M;
        case SDL_SCANCODE_P: return Key::P;
        case SDL_SCANCODE_X: return Key::X;
        default: return Key::Count;
    }
}

int buttonOf(Uint8 b) { return b == SDL_BUTTON_LEFT ? 0 : b == SDL_BUTTON_RIGHT ? 1 : b == SDL_BUTTON_MIDDLE ? 2 : -1; }

}  // namespace

void feedInputEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // touches arrive as fingers too
            Input::setMousePosition(fromWindow(e.motion.windowID, e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Without this a finger would also press mouse button 0, and one tap would reach the
            // UI as two pointers.
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            if (int b = buttonOf(e.button.button); b >= 0)
                Input::setMouse(fromWindow(e.button.windowID, e.button.x, e.button.y), b, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_FINGERDOWN:
            Input::touchBegan(fingerIndex(e.tfinger.touchId, e.tfinger.fingerId, true), fromFinger(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            if (int id = fingerIndex(e.tfinger.touchId, e.tfinger.fingerId, false); id >= 0)
                Input::touchMoved(id, fromFinger(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERUP:
            if (int id = fingerIndex(e.tfinger.touchId, e.tfinger.fingerId, false); id >= 0) {
                Input::touchEnded(id, fromFinger(e.tfinger.x, e.tfinger.y));
                // Erased after the lookup above, which needs the entry; from here the id is free
                // for the next finger.
                g_fingers.erase({e.tfinger.touchId, e.tfinger.fingerId});
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // A held key sends repeated downs; only the first is a press.
            if (e.key.repeat) break;
            if (Key k = keyOf(e.key.keysym.scancode); k != Key::Count) Input::setKey(k, e.type == SDL_KEYDOWN);
            break;
        case SDL_WINDOWEVENT:
            // Releases that happen while another window has the focus never reach us.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                Input::cancelPointers();
                // A later motion or lift of a finger that was down now finds no id and is ignored,
                // since its touch has already ended canceled.
                g_fingers.clear();
            }
            break;
        default: break;
    }
}

}  // namespace ph::sdl
