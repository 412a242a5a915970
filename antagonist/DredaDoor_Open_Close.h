// A door that swings open by itself for the teacher and closes behind her.
#pragma once

#include "platform/core/Core.h"

namespace ph {
class Collider;
}

class DredaDoor_Open_Close : public ph::Behaviour {
public:
    void onTriggerEnter(ph::Collider& other) override;
    void onTriggerExit(ph::Collider& other) override;

private:
    void setOpen(bool open);
};
