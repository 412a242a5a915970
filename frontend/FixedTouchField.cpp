#include "frontend/FixedTouchField.h"

#include "platform/core/Registry.h"
#include "platform/input/Input.h"

namespace {

// Where the pointer with `id` is now: its touch while it is on the screen, else the mouse.
ph::Vec2 pointerPosition(int id) {
    if (id >= 0)
        for (const ph::Touch& t : ph::Input::touches())
            if (t.id == id) return t.position;
    return ph::Input::mousePosition();
}

}  // namespace

void FixedTouchField::update() {
    if (!Pressed) {
        TouchDist = {};
        return;
    }
    ph::Vec2 p = pointerPosition(PointerId);
    TouchDist = p - PointerOld;
    PointerOld = p;
}

void FixedTouchField::onPointerDown(const ph::PointerEventData& e) {
    if (Pressed) return;  // the first finger keeps it
    Pressed = true;
    PointerId = e.pointerId;
    PointerOld = e.position;
}

void FixedTouchField::onDrag(const ph::PointerEventData& e) {
    // Fed before any update of the frame, so the view turns in the frame the finger moved.
    if (Pressed && e.pointerId == PointerId) ph::Input::addLookDrag(e.delta);
}

void FixedTouchField::onPointerUp(const ph::PointerEventData& e) {
    if (!Pressed || e.pointerId != PointerId) return;
    Pressed = false;
}

void FixedTouchField::onDisable() {
    Pressed = false;
    TouchDist = {};
}

PH_REGISTER_TYPE(FixedTouchField, "FixedTouchField", ph::Behaviour) {
    t.field("TouchDist", &FixedTouchField::TouchDist);
    t.field("PointerOld", &FixedTouchField::PointerOld);
    t.field("PointerId", &FixedTouchField::PointerId);
    t.field("Pressed", &FixedTouchField::Pressed);
}
