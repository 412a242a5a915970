/*
 * Changes the main texture of one material slot on the object's skinned mesh. awake() stores the
 * mesh, and AddTexture(), which scene events can call, looks it up through that reference each
 * time and reports an error if it or the slot is not there.
 */
#include "props/TextureChanger.h"

#include <string>

#include "platform/core/SceneChecks.h"

void TextureChanger::awake() { meshRenderer = getComponent<ph::SkinnedMeshRenderer>(); }

void TextureChanger::AddTexture(ph::TextureRef texture) {
    ph::SkinnedMeshRenderer* mesh = meshRenderer.get();
    if (!mesh) {
        ph::sceneError(*this, "meshRenderer", "the object has no SkinnedMeshRenderer");
        return;
    }
    // A negative index is stopped before the cast, which would turn -1 into a huge slot number;
    // both kinds of bad index end in the error below.
    ph::Material* m = MaterialIndex >= 0 ? mesh->ownMaterial(size_t(MaterialIndex)) : nullptr;
    if (!m) {
        ph::sceneError(*this, "MaterialIndex",
                       "index " + std::to_string(MaterialIndex) + " is outside the mesh's materials (" +
                           std::to_string(mesh->materialCount()) + " entries)");
        return;
    }
    // Despite the method's name, this replaces the current main texture.
    m->setMainTexture(texture.path());
}

PH_REGISTER_TYPE(TextureChanger, "TextureChanger", ph::Behaviour) {
    t.field("MaterialIndex", &TextureChanger::MaterialIndex);
    t.field("meshRenderer", &TextureChanger::meshRenderer);
    t.op("AddTexture", &TextureChanger::AddTexture);
    t.settings([](const TextureChanger& c, std::vector<ph::SettingProblem>& problems) {
        if (c.MaterialIndex < 0) problems.push_back({"MaterialIndex", "must be 0 or more (a slot of the mesh's materials)"});
    });
}
