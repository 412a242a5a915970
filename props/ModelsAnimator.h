// Hooks that scene events call to animate and place a model: switch one of its animator's flags,
// move it onto a dummy's pose, or take it out of its parent first (a prop the antagonist carries
// off and leaves somewhere).
#pragma once

#include <string>

#include "platform/core/Core.h"

class ModelsAnimator : public ph::Behaviour {
public:
    // An object with an animator.
    ph::Ref<ph::GameObject> model;

    void Animationtrue(const std::string& anim);
    void Animationfalse(const std::string& anim);
    void ModelPositionAndRotation(ph::Transform* DummyPosition);
    void ModelPositionAndRotation1(ph::Transform* DummyPosition);

private:
    void setFlag(const std::string& anim, bool value);
    ph::GameObject* requireModel(const char* operation);
};
