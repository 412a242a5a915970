// Four UI references kept for the scenes that carry it; it does nothing itself.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Widgets.h"

class UIManager : public ph::Behaviour {
public:
    ph::Ref<ph::Slider> Healthbar;
    ph::Ref<ph::Button> unLockBtn;
    ph::Ref<ph::Button> archerModeBtn;
    ph::Ref<ph::GameObject> archerBtn;
};
