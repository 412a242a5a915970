/*
 * Turns touches, the mouse and keys into a stick axis, look drags and presses on widgets.
 * Components enter themselves in the ControlsSystem when enabled and leave when disabled; the
 * system then does its work once a frame in beginFrame. Pointers that hit no widget become a stick
 * drag on the left half of the screen or a look drag on the right. A key press is played to the
 * UISystem as a pointer going down and up at the centre of its widget, so it passes through the
 * same handling as a finger. Among shortcuts for one key, and among back handlers, the one enabled
 * last comes first.
 */
#include "platform/ui/Controls.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/ui/TextRoutes.h"
#include "platform/ui/UISystem.h"

// Keys by the names scenario steps use.
template <> struct ph::EnumTraits<ph::Key> {
    static const ::ph::EnumInfo& info() {
        static const ::ph::EnumInfo i = [] {
            ::ph::EnumInfo e{"Key", {}};
            for (int k = 0; k < int(::ph::Key::Count); ++k) e.values.emplace_back(::ph::keyName(::ph::Key(k)), k);
            return e;
        }();
        return i;
    }
};

namespace ph {

namespace {

// Where a pointer is now: the mouse, or the touch with its id (false when it has lifted).
bool pointerPosition(int id, Vec2& out) {
    // The mouse has a position at all times, so a drag held by it ends through release() or
    // releaseStick(), not by its pointer disappearing as a touch does.
    if (id == kMousePointerId) {
        out = Input::mousePosition();
        return true;
    }
    for (const Touch& t : Input::touches())
        if (t.id == id) {
            out = t.position;
            return true;
        }
    return false;
}

// Keys press widgets under pointer ids of their own, below the mouse's.
int keyPointerId(Key k) { return kMousePointerId - 1 - int(k); }

// Less than this share of the radius leaves the stick at rest, so a tap does not nudge the player.
constexpr float kStickDeadZone = 0.1f;

// One flag for the whole process, not one per world. The controls below do not read it.
bool g_tapsByKeys = false;

}  // namespace

void setScenarioTapsByKeys(bool on) { g_tapsByKeys = on; }
bool scenarioTapsByKeys() { return g_tapsByKeys; }

// ---- KeyShortcut ------------------------------------------------------------------------------

Key KeyShortcut::currentKey() const {
    // Counts on the digit keys being declared in keyboard order, with Digit0 after Digit9. The
    // addition further down relies on the same order.
    bool digit = key >= Key::Digit1 && key <= Key::Digit0;
    const Transform* parent = transform().parent();
    if (!numbered || !digit || !parent) return key;
    // Counts the numbered siblings before this one whose objects are switched on, so the digits
    // close up when one is hidden. With Digit1 on three buttons and the second hidden, the third
    // answers to Digit2.
    int n = 0;
    for (int i = 0; i < parent->childCount(); ++i) {
        GameObject& o = parent->child(i)->gameObject();
        if (&o == &gameObject()) break;
        if (!o.activeSelf()) continue;
        if (auto* k = o.getComponent<KeyShortcut>(); k && k->numbered) ++n;
    }
    int k = int(key) + n;
    // Past Digit0 no digit is left. Key::Count then means "no key": the label is hidden and no
    // press matches.
    return k <= int(Key::Digit0) ? Key(k) : Key::Count;
}

// The caption follows currentKey(), so it changes when a sibling is shown or hidden. Without a key
// the old text stays in place and only the badge is switched off.
void KeyShortcut::showLabel(bool keysInUse) {
    Text* t = label.get();
    if (!t) return;
    Key k = currentKey();
    if (k != Key::Count && t->text != keyCaption(k)) t->text = keyCaption(k);
    t->gameObject().setActive(keysInUse && k != Key::Count);
}

void KeyShortcut::onEnable() {
    auto& c = world().system<ControlsSystem>();
    c.addShortcut(*this);
    // Sets the badge at once, so it does not show a stale state until the next labels().
    showLabel(c.keysInUse());
}
void KeyShortcut::onDisable() {
    if (auto* c = world().findSystem<ControlsSystem>()) c->removeShortcut(*this);
}

// The caption a shortcut writes into its badge, for the content check.
static const bool g_texts = (TextRoutes::addTexts<KeyShortcut>([](const KeyShortcut& k, std::vector<TextUse>& out) {
                                 // Lists the key as set in the content, not the digit that
                                 // currentKey() works out from the siblings.
                                 if (k.key != Key::Count) out.push_back({k.label.get(), keyCaption(k.key), "/key"});
                             }),
                             true);

PH_REGISTER_TYPE(KeyShortcut, "KeyShortcut", Behaviour) {
    t.field("key", &KeyShortcut::key);
    t.field("numbered", &KeyShortcut::numbered);
    t.field("label", &KeyShortcut::label);
}

// ---- BackHandler ------------------------------------------------------------------------------

void BackHandler::onEnable() { world().system<ControlsSystem>().addBackHandler(*this); }
void BackHandler::onDisable() {
    if (auto* c = world().findSystem<ControlsSystem>()) c->removeBackHandler(*this);
}

PH_REGISTER_TYPE(BackHandler, "BackHandler", Behaviour) { t.field("onBack", &BackHandler::onBack); }

// ---- TouchStick -------------------------------------------------------------------------------

void TouchStick::onPointerDown(const PointerEventData& e) {
    if (m_holding) return;
    // The system refuses when another finger already steers. m_holding then stays false, and this
    // pointer's release is ignored.
    m_holding = world().system<ControlsSystem>().takeStick(e.pointerId, e.position);
    m_pointer = e.pointerId;
}

void TouchStick::onPointerUp(const PointerEventData& e) {
    if (!m_holding || e.pointerId != m_pointer) return;
    m_holding = false;
    if (auto* c = world().findSystem<ControlsSystem>()) c->releaseStick(e.pointerId);
}

void TouchStick::onDisable() {
    // Hidden under a finger: the player stops rather than steering on.
    if (m_holding)
        if (auto* c = world().findSystem<ControlsSystem>()) c->releaseStick(m_pointer);
    m_holding = false;
}

PH_REGISTER_TYPE(TouchStick, "TouchStick", Behaviour) {}

// ---- ControlsSystem ---------------------------------------------------------------------------

bool ControlsSystem::takeStick(int pointerId, Vec2 at) {
    if (m_stick.active) return false;
    m_stick = {true, pointerId, at, at};
    return true;
}

void ControlsSystem::releaseStick(int pointerId) {
    if (m_stick.active && m_stick.pointerId == pointerId) m_stick.active = false;
}

// 12 percent of the shorter side: 129.6 on a 1920 by 1080 screen. The floor of 8 keeps the
// divisions by the radius valid on a tiny or zero-sized screen.
float ControlsSystem::stickRadius() {
    Vec2 s = Input::screenSize();
    return std::max(8.0f, 0.12f * std::min(s.x, s.y));
}

ControlsSystem::StickView ControlsSystem::stickView() const {
    StickView v;
    if (!m_stick.active) return v;
    v.active = true;
    v.origin = m_stick.origin;
    v.radius = stickRadius();
    Vec2 off = m_stick.last - m_stick.origin;
    float len = off.length();
    // The knob stays on the rim when the finger goes farther: with radius 100 and the finger 300
    // to the right, it is drawn 100 to the right.
    v.knob = len > v.radius ? m_stick.origin + off * (v.radius / len) : m_stick.last;
    return v;
}

void ControlsSystem::addShortcut(KeyShortcut& k) {
    // Removing first prevents duplicates and moves the shortcut to the end of the list, where
    // shortcuts() looks first.
    removeShortcut(k);
    m_shortcuts.emplace_back(&k);
}

void ControlsSystem::removeShortcut(KeyShortcut& k) {
    // Entries whose object is gone are dropped on the same pass.
    std::erase_if(m_shortcuts, [&](const Ref<KeyShortcut>& r) { return !r || r.get() == &k; });
}

void ControlsSystem::addBackHandler(BackHandler& b) {
    removeBackHandler(b);
    m_backHandlers.emplace_back(&b);
}

void ControlsSystem::removeBackHandler(BackHandler& b) {
    std::erase_if(m_backHandlers, [&](const Ref<BackHandler>& r) { return !r || r.get() == &b; });
}

void ControlsSystem::claim(World& w, const PointerEvent& e) {
    auto* ui = w.findSystem<UISystem>();
    if (ui && ui->raycast(e.position)) return;  // a widget has it, even one that cannot act
    bool left = e.position.x < Input::screenSize().x * 0.5f;
    Drag& d = left ? m_stick : m_look;
    if (d.active) return;  // a second finger on the same side does nothing
    // Origin and last position start out equal, so the first followPointers() adds no sudden
    // movement.
    d = {true, e.pointerId, e.position, e.position};
}

void ControlsSystem::release(const PointerEvent& e) {
    if (m_look.active && m_look.pointerId == e.pointerId) {
        // Adds the stretch between the last frame and the lift. followPointers() skips a drag that
        // has ended, so this movement would otherwise be lost.
        Input::addLookDrag(e.position - m_look.last);
        m_look.active = false;
    }
    if (m_stick.active && m_stick.pointerId == e.pointerId) m_stick.active = false;
}

void ControlsSystem::followPointers() {
    Vec2 p;
    if (m_look.active) {
        if (pointerPosition(m_look.pointerId, p)) {
            Input::addLookDrag(p - m_look.last);
            m_look.last = p;
        } else {
            m_look.active = false;
        }
    }
    // Starts at zero and is written every frame, so the player stops as soon as no pointer holds
    // the stick.
    Vec2 axis;
    if (m_stick.active) {
        if (pointerPosition(m_stick.pointerId, p)) {
            m_stick.last = p;
            Vec2 off = (p - m_stick.origin) * (1.0f / stickRadius());
            float len = off.length();
            if (len > 1) off = off * (1.0f / len);
            // Inside the dead zone the axis stays zero; outside it the value is not rescaled. With
            // radius 100, a pull of 5 gives nothing, 50 gives 0.5 and 200 gives 1.
            if (len >= kStickDeadZone) axis = off;
        } else {
            m_stick.active = false;
        }
    }
    Input::setStickAxis(axis);
    // The right mouse button drags the view wherever the pointer is.
    Vec2 mouse = Input::mousePosition();
    bool right = Input::mouseButton(1);
    // The frame in which the button goes down only records the position; dragging starts with the
    // next one. Otherwise the view would jump by whatever the mouse had moved before.
    if (right && m_rightHeld) Input::addLookDrag(mouse - m_lastMouse);
    m_rightHeld = right;
    m_lastMouse = mouse;
}

void ControlsSystem::shortcuts(World& w) {
    auto* ui = w.findSystem<UISystem>();
    if (!ui) return;
    // Releases first: a key let go and pressed again in one frame taps twice.
    for (auto it = m_held.begin(); it != m_held.end();) {
        if (Input::key(it->key)) {
            ++it;
            continue;
        }
        GameObject* o = it->target.get();
        // A target that is gone or hidden gets its release at a point far outside the screen, so
        // the pointer is let go without tapping whatever now lies there.
        Vec2 at = o && o->activeInHierarchy() ? UISystem::screenRectOf(*o).center() : Vec2{-1e9f, -1e9f};
        // A key that came up because the window lost the focus lets go without a tap.
        ui->handle({PointerEvent::Type::Up, it->pointerId, at, Input::keysCanceled()});
        it = m_held.erase(it);
    }
    std::erase_if(m_shortcuts, [](const Ref<KeyShortcut>& r) { return !r; });
    for (size_t i = 0; i < size_t(Key::Count); ++i) {
        Key k = Key(i);
        if (!Input::keyDown(k)) continue;
        if (std::any_of(m_held.begin(), m_held.end(), [&](const HeldKey& h) { return h.key == k; })) continue;
        bool taken = false;
        for (auto it = m_shortcuts.rbegin(); it != m_shortcuts.rend() && !taken; ++it) {
            KeyShortcut* s = it->get();
            if (!s || !s->isActiveAndEnabled() || s->currentKey() != k) continue;
            GameObject* target = UISystem::handlerObject(&s->gameObject());
            if (!target || !UISystem::reachable(*target)) continue;
            // Only where a finger would reach it: not under a panel, not off the screen.
            Vec2 at = UISystem::screenRectOf(*target).center();
            // Both sides are compared as handler objects, so a hit on a picture or text inside the
            // button still counts as the button.
            if (UISystem::handlerObject(ui->raycast(at)) != target) continue;
            int id = keyPointerId(k);
            ui->handle({PointerEvent::Type::Down, id, at});
            m_held.push_back({k, id, Ref<GameObject>(target)});
            taken = true;
        }
        // Escape goes back only when no shortcut has used it, so a close button bound to Escape
        // comes before the back handlers.
        if (!taken && k == Key::Escape) back();
    }
}

void ControlsSystem::back() {
    std::erase_if(m_backHandlers, [](const Ref<BackHandler>& r) { return !r; });
    for (auto it = m_backHandlers.rbegin(); it != m_backHandlers.rend(); ++it)
        if (BackHandler* b = it->get(); b && b->isActiveAndEnabled()) {
            b->onBack.invoke();
            // One press serves one handler. Leaving at once also matters because the handler may
            // enable or disable others, which changes the list being walked.
            return;
        }
}

void ControlsSystem::labels() {
    for (size_t i = 0; i < size_t(Key::Count); ++i)
        if (Input::keyDown(Key(i))) m_keysInUse = true;
    // Runs after the keys, so a touch in the same frame as a key press wins and hides the badges.
    // Without either, the last state stays.
    for (const PointerEvent& e : Input::pointerEvents())
        if (e.type == PointerEvent::Type::Down && e.pointerId >= 0) m_keysInUse = false;
    // By index: a label shown may bring a shortcut of its own to the list.
    for (size_t i = 0; i < m_shortcuts.size(); ++i)
        if (KeyShortcut* s = m_shortcuts[i].get()) s->showLabel(m_keysInUse);
}

void ControlsSystem::beginFrame(World& w) {
    for (const PointerEvent& e : Input::pointerEvents()) {
        if (e.type == PointerEvent::Type::Down)
            claim(w, e);
        else
            release(e);
    }
    // Comes after the events, so a drag claimed this frame already steers in it and one released
    // no longer does. The labels come last and show the state after the shortcuts have acted.
    followPointers();
    shortcuts(w);
    labels();
}

PH_AUTO_SYSTEM(ControlsSystem);

}  // namespace ph
