// Keeps its object at the world pose of the first source that is active in the scene, as a
// parent would, without being its child. One holder can so follow whichever of several
// characters is playing: the ones switched off are skipped.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace ph {

class ParentConstraint final : public Behaviour {
public:
    std::vector<Ref<Transform>> sources;

    // After every update, so the pose is the one the frame is drawn with.
    void lateUpdate() override { follow(); }
    void onEnable() override { follow(); }
    // The source followed now; null when none is active.
    Transform* activeSource() const;

private:
    void follow();
};

}  // namespace ph
