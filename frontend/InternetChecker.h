// Covers the screen while the device has no network; its panel's button quits.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Widgets.h"

class InternetChecker : public ph::Behaviour {
public:
    ph::Ref<ph::GameObject> internetCheckerPanel;

    void update() override;
    void ExitGame();

private:
    bool m_reported = false;
};
