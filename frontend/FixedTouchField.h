// The HUD's look field: `TouchDist` is how far the finger (or the mouse) that pressed it has
// dragged since the frame before, (0, 0) while nothing holds it. Its drag is also the player's
// look drag: the input controller turns the view by it, so a finger, the mouse and a scenario's
// press all turn the view through this one widget.
//
// Only the pointer that pressed it counts: a second finger that lands on it or comes up from it
// changes nothing, and a touch is followed by its id, whatever its place in the touch list.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/Widgets.h"

class FixedTouchField : public ph::Behaviour, public ph::PointerHandler {
public:
    ph::Vec2 TouchDist;
    ph::Vec2 PointerOld;
    int PointerId = 0;
    bool Pressed = false;

    void update() override;
    void onPointerDown(const ph::PointerEventData& e) override;
    void onDrag(const ph::PointerEventData& e) override;
    void onPointerUp(const ph::PointerEventData& e) override;
    void onDisable() override;
};
