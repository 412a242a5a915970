#include "platform/input/Input.h"

namespace ph {

namespace {
struct State {
    Vec2 move, look;
    std::array<bool, size_t(Key::Count)> keys{}, prevKeys{};
    std::vector<Touch> touches;
    Vec2 mouse;
    std::array<bool, 3> buttons{}, prevButtons{};
    Vec2 screen{1280, 720};
};
State& s() {
    static State st;
    return st;
}
}  // namespace

Vec2 Input::moveAxis() {
    Vec2 v = s().move;
    if (key(Key::W) || key(Key::Up)) v.y += 1;
    if (key(Key::S) || key(Key::Down)) v.y -= 1;
    if (key(Key::D) || key(Key::Right)) v.x += 1;
    if (key(Key::A) || key(Key::Left)) v.x -= 1;
    return {clampf(v.x, -1, 1), clampf(v.y, -1, 1)};
}
Vec2 Input::lookDelta() { return s().look; }
bool Input::key(Key k) { return s().keys[size_t(k)]; }
bool Input::keyDown(Key k) { return s().keys[size_t(k)] && !s().prevKeys[size_t(k)]; }
bool Input::keyUp(Key k) { return !s().keys[size_t(k)] && s().prevKeys[size_t(k)]; }
const std::vector<Touch>& Input::touches() { return s().touches; }
Vec2 Input::mousePosition() { return s().mouse; }
bool Input::mouseButton(int b) { return b >= 0 && b < 3 && s().buttons[size_t(b)]; }
bool Input::mouseButtonDown(int b) { return mouseButton(b) && !s().prevButtons[size_t(b)]; }
bool Input::mouseButtonUp(int b) { return b >= 0 && b < 3 && !s().buttons[size_t(b)] && s().prevButtons[size_t(b)]; }
Vec2 Input::screenSize() { return s().screen; }

void Input::setMoveAxis(Vec2 v) { s().move = v.isFinite() ? v : Vec2{}; }
void Input::setLookDelta(Vec2 v) { s().look = v.isFinite() ? v : Vec2{}; }
void Input::setKey(Key k, bool down) { s().keys[size_t(k)] = down; }
void Input::setTouches(std::vector<Touch> t) { s().touches = std::move(t); }
void Input::setMouse(Vec2 p, int b, bool down) {
    s().mouse = p;
    if (b >= 0 && b < 3) s().buttons[size_t(b)] = down;
}
void Input::setScreenSize(Vec2 size) { s().screen = size; }
void Input::beginFrame() {
    // Edges are measured against the state the game saw last frame.
    static std::array<bool, size_t(Key::Count)> seenKeys{};
    static std::array<bool, 3> seenButtons{};
    s().prevKeys = seenKeys;
    s().prevButtons = seenButtons;
    seenKeys = s().keys;
    seenButtons = s().buttons;
}
void Input::reset() { s() = State{}; }

}  // namespace ph
