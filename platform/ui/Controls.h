// How fingers, the mouse and the keys play where the HUD has no widget of its own for them.
//
//  - A finger (or the mouse, which acts as one finger) that goes down on a `TouchStick` widget,
//    or on no widget in the left half of the screen, is a floating stick: its offset from where
//    it went down, over the stick's radius, steers. One that goes down on no widget in the right
//    half drags the view, the way the HUD's look field does. A look field or stick that the
//    scene has is a widget, so it takes the pointer first and the bare-screen ones stand aside.
//  - The mouse moved with its right button held drags the view as well (desktop).
//  - A widget with a `KeyShortcut` is pressed through the pointer routing, at its centre, while
//    its key is held, so a key taps a button (on release, as a finger does) or holds a hold
//    button. Only a widget a finger could reach there is pressed; of several, the one whose
//    shortcut was enabled last (the panel opened last). A shortcut's label shows its key to
//    keyboard players: only once a key has been used, until a finger touches the screen again,
//    so a phone's HUD carries no letters.
//  - Esc (the phone's back button) that no widget's shortcut takes goes to the screen's
//    `BackHandler`.
//
// Everything here ends in the input snapshot (`Input::setStickAxis`, `Input::addLookDrag`) or
// in the UI's routing, so no behaviour knows which device it was.
#pragma once

#include <vector>

#include "platform/core/World.h"
#include "platform/ui/Widgets.h"

namespace ph {

class KeyShortcut final : public Behaviour {
public:
    Key key = Key::E;
    // Counts along a row of copies: with a digit key, the n-th active sibling (from 0) that has
    // a numbered shortcut answers to the key n places further along the number row, so slot
    // buttons copied from one template are 1, 2, 3 in their order (and a tenth is 0). Beyond
    // the row's end a copy has no key.
    bool numbered = false;
    // Where the key is shown (a label on the button); it is given the key's caption.
    Ref<Text> label;

    // The key that presses this widget now; Key::Count when none does.
    Key currentKey() const;
    void showLabel(bool keysInUse);

    void onEnable() override;
    void onDisable() override;
};

// What the phone's back button (Esc on a desktop) does where no widget a finger could reach
// answers to it: the screen's own way back, where it has no back button to tap (the main menu
// asks whether to quit, a cutscene pauses). Of the back handlers on active objects, the one
// enabled last answers; one with an empty list swallows the key (a loading screen, where back
// does nothing).
class BackHandler final : public Behaviour {
public:
    EventList onBack;

    void onEnable() override;
    void onDisable() override;
};

// The movement stick as a widget of the HUD: a pointer that goes down in its rectangle steers
// as the floating stick (one pointer at a time; others that land on it do nothing).
class TouchStick final : public Behaviour, public PointerHandler {
public:
    void onPointerDown(const PointerEventData& e) override;
    void onPointerUp(const PointerEventData& e) override;
    void onDisable() override;

private:
    int m_pointer = 0;
    bool m_holding = false;
};

// While on, the scenario steps that tap or hold a widget (click, press, release) strike the key
// of its KeyShortcut instead of using the pointer (`prankhouse run --keys`), so a scenario that
// wins a level by taps shows it can be won on the keyboard alone. A widget without a key is then
// an error of the step.
void setScenarioTapsByKeys(bool on);
bool scenarioTapsByKeys();

class ControlsSystem final : public System {
public:
    void beginFrame(World& w) override;
    // After the UI's routing, so a pointer it gave to a widget is known to be taken.
    int order() const override { return SystemOrder::Input + 20; }

    // The floating stick as the HUD draws it: where it went down and where the finger is.
    struct StickView {
        bool active = false;
        Vec2 origin, knob;  // screen pixels; the knob stays within `radius` of the origin
        float radius = 0;
    };
    StickView stickView() const;
    // Pixels of finger travel that give the stick's full deflection, on the current screen.
    static float stickRadius();

    // The floating stick follows this pointer from `at` on (false when one already steers);
    // it lets go when the pointer comes up or releaseStick is called for it.
    bool takeStick(int pointerId, Vec2 at);
    void releaseStick(int pointerId);

    void addShortcut(KeyShortcut& k);
    void removeShortcut(KeyShortcut& k);
    void addBackHandler(BackHandler& b);
    void removeBackHandler(BackHandler& b);
    // A key went down since a finger last touched the screen.
    bool keysInUse() const { return m_keysInUse; }

private:
    struct Drag {
        bool active = false;
        int pointerId = 0;
        Vec2 origin, last;
    };
    struct HeldKey {
        Key key;
        int pointerId;
        Ref<GameObject> target;
    };
    void claim(World& w, const PointerEvent& e);
    void release(const PointerEvent& e);
    void followPointers();
    void shortcuts(World& w);
    // Esc that no shortcut took: the screen's back handler.
    void back();
    void labels();

    Drag m_stick, m_look;
    bool m_rightHeld = false;
    bool m_keysInUse = false;
    Vec2 m_lastMouse;
    std::vector<Ref<KeyShortcut>> m_shortcuts;
    std::vector<Ref<BackHandler>> m_backHandlers;
    std::vector<HeldKey> m_held;
};

}  // namespace ph
