// Renderers on scene objects, kept as data: behaviours switch them on and off, swap and change
// their materials and tint them; the client's renderer draws the enabled ones on active
// objects. Nothing here touches a graphics device.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/gfx/Material.h"
#include "platform/ui/Sprite.h"

namespace ph {

// One material slot of a renderer: the shared asset content named, and the object's own copy
// once something has asked to change it.
struct MaterialSlot {
    MaterialRef shared;
    std::shared_ptr<Material> own;
};

// What every renderer has: material slots (one per part of its shape) and a tint.
//
// A slot draws its shared asset until ownMaterial(i) is asked for: that makes the object's own
// copy of the slot's material, so a change made through it (a new texture on one wardrobe)
// stays on this object. Setting a shared material drops the slot's own copy. Copies of the
// object (instantiate) take copies of the own materials with them.
class Renderer : public Behaviour {
public:
    // Multiplied over the material's colour when drawn.
    Color color = Color::white();
    // Content gives the first slot as "material" or the whole list as "materials".
    std::vector<MaterialSlot> materials;

    size_t materialCount() const { return materials.size(); }
    // The slot's shared asset (empty outside the list).
    MaterialRef sharedMaterial(size_t slot = 0) const;
    std::vector<MaterialRef> sharedMaterials() const;
    // Sets a slot's shared asset, growing the list when `slot` lies beyond it.
    void setSharedMaterial(MaterialRef material, size_t slot = 0);
    void setSharedMaterials(std::vector<MaterialRef> list);
    // The object's own copy of a slot's material, made on first use from the shared asset (a
    // blank material when the slot has none or its file cannot be loaded); null outside the list.
    Material* ownMaterial(size_t slot = 0);
    bool hasOwnMaterial(size_t slot) const { return slot < materials.size() && materials[slot].own; }
    // What a slot draws with: its own copy when it has one, otherwise the shared asset. Null
    // outside the list, for an empty slot, and for one whose file cannot be loaded.
    const Material* drawnMaterial(size_t slot) const;

protected:
    Renderer() = default;
};

class MeshRenderer : public Renderer {
public:
    // A built-in shape ("box", "sphere", "capsule", "cylinder", "plane", "quad", "cone") or a
    // mesh file.
    std::string shape = "box";
    // Geometry that never moves (walls, floors, furniture): the client merges it per material
    // at load. It may still be switched off, moved or recoloured; that just costs more.
    bool isStatic = false;
};

// A character's body: drawn like a mesh renderer, bent by its animator's pose.
class SkinnedMeshRenderer final : public MeshRenderer {
public:
    SkinnedMeshRenderer() { shape = "capsule"; }
};

// A flat picture in the world (a marker, a glow, a balloon's face): the sprite on a quad in
// the object's x-y plane, facing along its -z, tinted by `color` (the alpha fades it).
class SpriteRenderer final : public Renderer {
public:
    SpriteRef sprite;
    // Sprite pixels per world unit: a 100-pixel-wide sprite is one unit wide by default.
    float pixelsPerUnit = 100.0f;
    bool flipX = false;
    bool flipY = false;
};

template <> struct CodecFor<MaterialSlot> : Codec {
    std::string expected() const override { return codecOf<MaterialRef>().expected(); }
    bool check(const json& j, CheckContext& c) const override { return codecOf<MaterialRef>().check(j, c); }
    void read(const json& j, void* d, ReadContext& ctx) const override;
    json write(const void* s) const override;
    void copy(const void* s, void* d, const RemapContext& ctx) const override;
};

}  // namespace ph
