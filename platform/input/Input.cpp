/*
 * Keeps input in two halves: what the setters have fed since the last frame began, and the
 * snapshot the game reads. beginFrame copies the first into the second, so keys, buttons, touches
 * and pointer events hold still for a whole frame however often they are fed meanwhile. The move,
 * look and stick axes, the mouse position and the screen size skip the snapshot and read as last
 * set. Everything sits in one static State shared by all callers.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cstring>

namespace ph {

namespace {

struct State {
    // What has been fed since the last frame began.
    Vec2 move, look, stick;
    std::array<bool, size_t(Key::Count)> keys{};
    // Keys that went down since the last frame: a tap quicker than a frame still shows down for
    // one frame, as a finger's does.
    std::array<bool, size_t(Key::Count)> struck{};
    bool keysCanceled = false, frameKeysCanceled = false;
    std::vector<Touch> fedTouches;
    Vec2 mouse;
    std::array<bool, 3> buttons{};
    std::vector<PointerEvent> pending;
    Vec2 screen{1280, 720};

    // What the game sees this frame.
    std::array<bool, size_t(Key::Count)> frameKeys{}, prevKeys{};
    std::array<bool, 3> frameButtons{}, prevButtons{};
    std::vector<Touch> frameTouches;
    std::vector<PointerEvent> frameEvents;
    Vec2 frameDrag;
};

State& s() {
    static State st;
    return st;
}

bool finite(Vec2 v) { return v.isFinite(); }

Touch* fedTouch(int id) {
    for (auto& t : s().fedTouches)
        if (t.id == id) return &t;
    return nullptr;
}

// Indexed by the value of Key, so the names must stand in the enum's order; the assert below
// checks only their number.
const char* const kKeyNames[] = {"W",     "A",         "S",           "D",      "Up", "Down", "Left", "Right",
                                 "Space", "LeftShift", "LeftControl", "Escape", "E",  "F",    "Q",    "Return",
                                 "R",     "T",         "G",           "C",      "1",  "2",    "3",    "4",    "5",
                                 "6",     "7",         "8",           "9",      "0",  "Tab", "K",    "M",    "P",
                                 "X"};
static_assert(std::size(kKeyNames) == size_t(Key::Count));

}  // namespace

// Matches case exactly. An unknown name gives Key::Count, which key() reports as up and setKey
// ignores.
Key keyFromName(std::string_view name) {
    for (size_t i = 0; i < std::size(kKeyNames); ++i)
        if (name == kKeyNames[i]) return Key(i);
    return Key::Count;
}

const char* keyName(Key k) { return k < Key::Count ? kKeyNames[size_t(k)] : "?"; }

const char* keyCaption(Key k) {
    switch (k) {
        case Key::Return: return "Enter";
        case Key::Escape: return "Esc";
        case Key::LeftShift: return "Shift";
        case Key::LeftControl: return "Ctrl";
        default: return keyName(k);
    }
}

// The sum is clamped per axis at the end: W with the stick at y = 0.5 makes 1.5 and returns 1.
// Opposite keys cancel out, and W with D gives (1, 1), which is longer than 1.
Vec2 Input::moveAxis() {
    Vec2 v = s().move + s().stick;
    if (key(Key::W) || key(Key::Up)) v.y += 1;
    if (key(Key::S) || key(Key::Down)) v.y -= 1;
    if (key(Key::D) || key(Key::Right)) v.x += 1;
    if (key(Key::A) || key(Key::Left)) v.x -= 1;
    return {clampf(v.x, -1, 1), clampf(v.y, -1, 1)};
}
// The fed look stays until it is set again, while the drag lasts for one frame.
Vec2 Input::lookDelta() { return s().look + s().frameDrag; }
bool Input::key(Key k) { return k < Key::Count && s().frameKeys[size_t(k)]; }
bool Input::keyDown(Key k) { return key(k) && !s().prevKeys[size_t(k)]; }
bool Input::keysCanceled() { return s().frameKeysCanceled; }
bool Input::keyUp(Key k) { return k < Key::Count && !s().frameKeys[size_t(k)] && s().prevKeys[size_t(k)]; }
const std::vector<Touch>& Input::touches() { return s().frameTouches; }
Vec2 Input::mousePosition() { return s().mouse; }
bool Input::mouseButton(int b) { return b >= 0 && b < 3 && s().frameButtons[size_t(b)]; }
bool Input::mouseButtonDown(int b) { return mouseButton(b) && !s().prevButtons[size_t(b)]; }
bool Input::mouseButtonUp(int b) { return b >= 0 && b < 3 && !s().frameButtons[size_t(b)] && s().prevButtons[size_t(b)]; }
Vec2 Input::screenSize() { return s().screen; }
const std::vector<PointerEvent>& Input::pointerEvents() { return s().frameEvents; }

void Input::setMoveAxis(Vec2 v) { s().move = finite(v) ? v : Vec2{}; }
void Input::setLookDelta(Vec2 v) { s().look = finite(v) ? v : Vec2{}; }
void Input::setStickAxis(Vec2 v) { s().stick = finite(v) ? Vec2{clampf(v.x, -1, 1), clampf(v.y, -1, 1)} : Vec2{}; }
// Adds straight to the current frame's drag, which beginFrame zeroes, so a call counts only when
// made after beginFrame and before the look is read.
void Input::addLookDrag(Vec2 v) {
    if (finite(v)) s().frameDrag = s().frameDrag + v;
}
void Input::setKey(Key k, bool down) {
    if (k >= Key::Count) return;
    // Only a change from up to down counts as a strike, so repeated downs of a held key add none.
    if (down && !s().keys[size_t(k)]) s().struck[size_t(k)] = true;
    s().keys[size_t(k)] = down;
}

// Replaces the whole list, but events queued by earlier calls stay queued. Moved and stationary
// touches queue none.
void Input::setTouches(std::vector<Touch> touches) {
    for (auto& t : touches) {
        if (!finite(t.position)) t.position = {};
        if (t.phase == TouchPhase::Began)
            s().pending.push_back({PointerEvent::Type::Down, t.id, t.position});
        else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)
            s().pending.push_back({PointerEvent::Type::Up, t.id, t.position, t.phase == TouchPhase::Canceled});
    }
    s().fedTouches = std::move(touches);
}

void Input::touchBegan(int id, Vec2 p) {
    if (!finite(p)) p = {};
    if (Touch* t = fedTouch(id)) {
        // A finger id reused before we saw it lift: treat it as a new press.
        t->deltaPosition = {};
        t->position = p;
        t->phase = TouchPhase::Began;
    } else {
        auto& fed = s().fedTouches;
        // Keeps the list sorted by id: finger 2 landing after 1 and 3 goes between them.
        auto at = std::find_if(fed.begin(), fed.end(), [&](const Touch& t) { return t.id > id; });
        fed.insert(at, {id, p, {}, TouchPhase::Began});
    }
    s().pending.push_back({PointerEvent::Type::Down, id, p});
}

void Input::touchMoved(int id, Vec2 p) {
    if (!finite(p)) return;
    Touch* t = fedTouch(id);
    if (!t) return;
    // Moves within one frame add up: x from 100 to 110 to 125 leaves a delta of 25.
    t->deltaPosition = t->deltaPosition + (p - t->position);
    t->position = p;
    // A touch that began this frame stays Began even if it moves, so the game still sees its
    // start.
    if (t->phase == TouchPhase::Stationary) t->phase = TouchPhase::Moved;
}

void Input::touchEnded(int id, Vec2 p, bool canceled) {
    if (!finite(p)) p = {};
    Touch* t = fedTouch(id);
    if (!t) return;
    t->deltaPosition = t->deltaPosition + (p - t->position);
    t->position = p;
    t->phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
    s().pending.push_back({PointerEvent::Type::Up, id, p, canceled});
}

void Input::setMouse(Vec2 p, int b, bool down) {
    if (finite(p)) s().mouse = p;
    if (b < 0 || b >= 3) return;
    // Only button 0 acts as a pointer, and only when its state changes, so this must compare
    // before the new state is stored.
    if (b == 0 && s().buttons[0] != down)
        s().pending.push_back({down ? PointerEvent::Type::Down : PointerEvent::Type::Up, kMousePointerId, s().mouse});
    s().buttons[size_t(b)] = down;
}

void Input::setMousePosition(Vec2 p) {
    if (finite(p)) s().mouse = p;
}

// Ends every press at once with canceled Up events. The touches stay listed as Canceled for the
// next beginFrame to show, and the mouse's Up is queued before its button is cleared.
void Input::cancelPointers() {
    State& st = s();
    for (auto& t : st.fedTouches)
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) {
            t.phase = TouchPhase::Canceled;
            st.pending.push_back({PointerEvent::Type::Up, t.id, t.position, true});
        }
    if (st.buttons[0]) st.pending.push_back({PointerEvent::Type::Up, kMousePointerId, st.mouse, true});
    st.buttons = {};
    st.keys = {};
    st.struck = {};
    st.keysCanceled = true;
}

void Input::setScreenSize(Vec2 size) {
    if (finite(size) && size.x >= 1 && size.y >= 1) s().screen = size;
}

// Call once per frame: a second call would overwrite the previous state and lose the down and up
// edges.
void Input::beginFrame() {
    State& st = s();
    // Edges are measured against the state the game saw last frame.
    st.prevKeys = st.frameKeys;
    st.prevButtons = st.frameButtons;
    // A key pressed and released between frames has keys false but struck true, so it reads down
    // for this frame and up in the next.
    for (size_t i = 0; i < st.keys.size(); ++i) st.frameKeys[i] = st.keys[i] || st.struck[i];
    st.struck = {};
    st.frameKeysCanceled = st.keysCanceled;
    st.keysCanceled = false;
    st.frameButtons = st.buttons;
    // Copied before the ended touches are erased below, so the game sees each ending for one
    // frame.
    st.frameTouches = st.fedTouches;
    st.frameEvents = std::move(st.pending);
    st.pending.clear();
    st.frameDrag = {};
    // What the game has now seen moves on: ended touches leave, the rest rest until moved.
    auto& fed = st.fedTouches;
    fed.erase(std::remove_if(fed.begin(), fed.end(),
                             [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }),
              fed.end());
    for (auto& t : fed) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
}

// Also puts the screen size back to 1280 x 720.
void Input::reset() { s() = State{}; }

}  // namespace ph
