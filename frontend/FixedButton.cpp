/*
 * Keeps the ids of the pointers now holding the button, so Pressed falls only when the last of
 * them lifts or the component is disabled.
 */
#include "frontend/FixedButton.h"

#include <algorithm>

#include "platform/core/Registry.h"

void FixedButton::onPointerDown(const ph::PointerEventData& e) {
    if (std::find(m_pointers.begin(), m_pointers.end(), e.pointerId) == m_pointers.end()) m_pointers.push_back(e.pointerId);
    Pressed = true;
}

void FixedButton::onPointerUp(const ph::PointerEventData& e) {
    std::erase(m_pointers, e.pointerId);
    // With ids 0 and 1 down, lifting 1 leaves 0 in the list and Pressed stays true.
    Pressed = !m_pointers.empty();
}

void FixedButton::onDisable() {
    // Its release would never reach it now.
    m_pointers.clear();
    Pressed = false;
}

PH_REGISTER_TYPE(FixedButton, "FixedButton", ph::Behaviour) { t.field("Pressed", &FixedButton::Pressed); }
