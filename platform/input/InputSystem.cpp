// Turns the fed input into this frame's snapshot before any behaviour reads it.
#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace ph {

class InputSystem final : public System {
public:
    void beginFrame(World&) override { Input::beginFrame(); }
    int order() const override { return SystemOrder::Input; }
};

PH_AUTO_SYSTEM(InputSystem);

}  // namespace ph
