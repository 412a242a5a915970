// A hold button of the HUD: `Pressed` is true while a finger (or the mouse) that went down on
// it is still down. A second finger on it and off it again does not let go of the first one's
// hold; a button switched off while held lets go.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/Widgets.h"

class FixedButton : public ph::Behaviour, public ph::PointerHandler {
public:
    bool Pressed = false;

    void onPointerDown(const ph::PointerEventData& e) override;
    void onPointerUp(const ph::PointerEventData& e) override;
    void onDisable() override;

private:
    std::vector<int> m_pointers;  // the pointers holding it
};
