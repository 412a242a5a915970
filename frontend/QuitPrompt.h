// "Leave the game?": what the phone's back button asks on the first screens, where going back
// leaves the game. While it is open the screen's time stands still (the splash does not go on
// to the menu under it); its NO closes it and its LEAVE quits.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class QuitPrompt : public ph::Behaviour {
public:
    ph::Ref<ph::GameObject> Panel;

    void Open();
    void Close();
    void Quit();
};
