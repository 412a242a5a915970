// One line on a scene object (usually switched by a cutscene): while the object is active the
// dialogue panel is open and the line is typed into it.
#pragma once

#include <string>

#include "platform/core/Core.h"

class Dialogue : public ph::Behaviour {
public:
    // The line; content names this field "_Dialogue".
    std::string Dialogue_;

    void onEnable() override;
    void onDisable() override;
};
