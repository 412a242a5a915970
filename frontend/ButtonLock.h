// A lock drawn over a button: its image shows while the button above it cannot be pressed, so
// opening a level (making its button interactable) also takes its lock away.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Widgets.h"

class ButtonLock : public ph::Behaviour {
public:
    void start() override;
    void lateUpdate() override;

private:
    ph::Ref<ph::Button> m_button;
    ph::Ref<ph::Image> m_image;
};
