/*
 * Manages the material slots of renderers, each a shared asset plus an optional private copy.
 * ownMaterial creates the copy, drawnMaterial prefers it over the asset, and the setters throw it
 * away. The slot codec keeps the same split when content is read, written or an object is copied.
 * The probe answers through drawnMaterial, so asking never creates a copy.
 */
#include "platform/gfx/Renderer.h"

#include "platform/core/Registry.h"

namespace ph {

MaterialRef Renderer::sharedMaterial(size_t slot) const {
    return slot < materials.size() ? materials[slot].shared : MaterialRef();
}

std::vector<MaterialRef> Renderer::sharedMaterials() const {
    std::vector<MaterialRef> out;
    out.reserve(materials.size());
    for (auto& s : materials) out.push_back(s.shared);
    return out;
}

void Renderer::setSharedMaterial(MaterialRef material, size_t slot) {
    // Slots skipped over are left empty: setting slot 2 on an empty list makes three slots, with 0
    // and 1 drawing no material.
    if (slot >= materials.size()) materials.resize(slot + 1);
    // Replacing the whole slot also frees its own copy, so a pointer from an earlier ownMaterial
    // call must not be used afterwards.
    materials[slot] = MaterialSlot{std::move(material), nullptr};
}

void Renderer::setSharedMaterials(std::vector<MaterialRef> list) {
    materials.clear();
    for (auto& m : list) materials.push_back(MaterialSlot{std::move(m), nullptr});
}

Material* Renderer::ownMaterial(size_t slot) {
    if (slot >= materials.size()) return nullptr;
    MaterialSlot& s = materials[slot];
    if (!s.own) {
        const Material* asset = s.shared.get();
        // The copy is made once and then kept, so later calls return the same material with its
        // changes. The slot owns it; callers only borrow the pointer.
        s.own = asset ? std::make_shared<Material>(*asset) : std::make_shared<Material>();
    }
    return s.own.get();
}

const Material* Renderer::drawnMaterial(size_t slot) const {
    if (slot >= materials.size()) return nullptr;
    const MaterialSlot& s = materials[slot];
    return s.own ? s.own.get() : s.shared.get();
}

void CodecFor<MaterialSlot>::read(const json& j, void* d, ReadContext& ctx) const {
    auto& slot = *static_cast<MaterialSlot*>(d);
    // An own copy left here would win in drawnMaterial and hide the material just read.
    slot.own.reset();
    codecOf<MaterialRef>().read(j, &slot.shared, ctx);
}

json CodecFor<MaterialSlot>::write(const void* s) const {
    // Only the shared reference is written; changes made to an own copy are not saved.
    return codecOf<MaterialRef>().write(&static_cast<const MaterialSlot*>(s)->shared);
}

void CodecFor<MaterialSlot>::copy(const void* s, void* d, const RemapContext&) const {
    auto& src = *static_cast<const MaterialSlot*>(s);
    auto& dst = *static_cast<MaterialSlot*>(d);
    dst.shared = src.shared;
    // The copy is deep, since sharing the pointer would let a change on one object show on the
    // other.
    dst.own = src.own ? std::make_shared<Material>(*src.own) : nullptr;
}

namespace {

// "material:N" names what slot N draws with, "texture:N" its main texture.
std::optional<json> rendererProbe(Renderer& r, std::string_view key) {
    auto slotOf = [&](std::string_view prefix) -> std::optional<size_t> {
        if (key.rfind(prefix, 0) != 0) return std::nullopt;
        try {
            // stoul throws when no number follows the prefix or it is too large; the catch turns
            // that into an unknown key instead of an exception.
            return size_t(std::stoul(std::string(key.substr(prefix.size()))));
        } catch (...) {
            return std::nullopt;
        }
    };
    if (auto slot = slotOf("material:")) {
        const Material* m = r.drawnMaterial(*slot);
        // A slot with nothing to draw answers JSON null, while nullopt is kept for keys the probe
        // does not know.
        return m ? json(m->name) : json(nullptr);
    }
    if (auto slot = slotOf("texture:")) {
        const Material* m = r.drawnMaterial(*slot);
        return m && !m->mainTexture().empty() ? json(m->mainTexture()) : json(nullptr);
    }
    return std::nullopt;
}

}  // namespace

PH_REGISTER_TYPE(Renderer, "Renderer", Behaviour) {
    t.field("color", &Renderer::color);
    // "material" is the first slot, "materials" the whole list; the list is registered last so
    // that copies of an object take its own materials along.
    t.property<MaterialRef>("material", [](const Renderer& r) { return r.sharedMaterial(0); },
                            [](Renderer& r, MaterialRef m) { r.setSharedMaterial(std::move(m), 0); });
    t.field("materials", &Renderer::materials);
    t.probe(rendererProbe);
}

PH_REGISTER_TYPE(MeshRenderer, "MeshRenderer", Renderer) {
    t.field("shape", &MeshRenderer::shape);
    // The content key is "static", a C++ keyword, so the member has to carry another name.
    t.field("static", &MeshRenderer::isStatic);
}

// Nothing is added here; the fields come from the MeshRenderer base named in the registration.
PH_REGISTER_TYPE(SkinnedMeshRenderer, "SkinnedMeshRenderer", MeshRenderer) {}

PH_REGISTER_TYPE(SpriteRenderer, "SpriteRenderer", Renderer) {
    t.field("sprite", &SpriteRenderer::sprite);
    t.field("pixelsPerUnit", &SpriteRenderer::pixelsPerUnit);
    t.field("flipX", &SpriteRenderer::flipX);
    t.field("flipY", &SpriteRenderer::flipY);
}

}  // namespace ph
