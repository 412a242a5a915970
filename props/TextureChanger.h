// Puts a new texture on one material of the object's skinned mesh (a costume that gets painted,
// a face that gets a moustache). The change goes to the object's own copy of its materials, so
// other objects drawn with the same material keep theirs.
#pragma once

#include "platform/core/Core.h"
#include "platform/gfx/Renderer.h"
#include "platform/gfx/Texture.h"

class TextureChanger : public ph::Behaviour {
public:
    int MaterialIndex = 0;
    // The object's skinned mesh, looked up when the object is created.
    ph::Ref<ph::SkinnedMeshRenderer> meshRenderer;

    void awake() override;
    void AddTexture(ph::TextureRef texture);
};
