/*
 * Holds named material properties, builds materials from JSON documents and manages the one global
 * sky. Material::parse is the single gate for documents: the asset loader and the "material"
 * content check both go through it, and the check then also looks at the texture paths.
 * RenderSettings copies its sky asset in awake, publishes the copy through setSkybox and withdraws
 * it in onDestroy. The current sky is shared by every RenderSettings, so the order in which they
 * awake and are destroyed decides which one shows.
 */
#include "platform/gfx/Material.h"

#include "platform/content/AssetReader.h"
#include "platform/core/Core.h"
#include "platform/gfx/Texture.h"

namespace ph {

namespace {

std::shared_ptr<Material>& currentSky() {
    // Being local to the function, the pointer is constructed on first use, so it is ready even
    // for a call made during static initialisation.
    static std::shared_ptr<Material> sky;
    return sky;
}

}  // namespace

float Material::getFloat(const std::string& property, float def) const {
    auto it = m_floats.find(property);
    return it == m_floats.end() ? def : it->second;
}

Color Material::getColor(const std::string& property, Color def) const {
    auto it = m_colors.find(property);
    return it == m_colors.end() ? def : it->second;
}

void Material::setTexture(const std::string& property, std::string path) {
    // An empty path is never stored, which lets getTexture use the empty string to mean that there
    // is no texture.
    if (path.empty()) m_textures.erase(property);
    else m_textures[property] = std::move(path);
    // The revision moves even when there was nothing to erase; a needless rebuild is harmless, a
    // missed change is not.
    ++m_revision;
}

std::string Material::getTexture(const std::string& property) const {
    auto it = m_textures.find(property);
    return it == m_textures.end() ? std::string() : it->second;
}

bool Material::hasProperty(const std::string& property) const {
    return m_floats.count(property) || m_colors.count(property) || m_textures.count(property);
}

// Faults are collected rather than stopping at the first, so one pass reports every bad entry it
// meets. Only a missing or non-string "material" ends the parse at once.
std::shared_ptr<Material> Material::parse(const nlohmann::json& doc, const std::string& file,
                                          std::vector<std::string>& errors) {
    // The caller's list may already hold errors from other documents, so success is judged by
    // whether it grew, not by whether it is empty.
    size_t before = errors.size();
    auto fail = [&](const std::string& pointer, const std::string& what) { errors.push_back(file + ":" + pointer + ": " + what); };
    if (!doc.is_object() || !doc.contains("material") || !doc["material"].is_string()) {
        fail("", "expected a material document ({\"material\": name, ...})");
        return nullptr;
    }
    auto m = std::make_shared<Material>();
    m->name = doc["material"].get<std::string>();
    for (auto& [key, v] : doc.items()) {
        if (key == "material") continue;
        if (key == "shader") {
            if (v.is_string()) m->shader = v.get<std::string>();
            else fail("/shader", "expected a string");
        } else if (key == "floats" || key == "colors" || key == "textures") {
            if (!v.is_object()) {
                fail("/" + key, "expected an object of named properties");
                continue;
            }
            for (auto& [name, pv] : v.items()) {
                // Property names are free text, so one containing a slash must be escaped or the
                // pointer would seem to lead a level deeper.
                std::string ptr = "/" + key + "/" + CheckContext::escapePointer(name);
                if (key == "floats") {
                    if (pv.is_number()) m->setFloat(name, pv.get<float>());
                    else fail(ptr, "expected a number");
                } else if (key == "textures") {
                    if (pv.is_string()) m->setTexture(name, pv.get<std::string>());
                    else fail(ptr, "expected a texture path");
                } else {
                    CheckContext ctx;
                    ctx.file = file;
                    ctx.pointer = ptr;
                    ctx.errors = &errors;
                    // The colour codec adds its own messages to the same list under this pointer,
                    // so a failed check needs no fail call here but still makes the parse return
                    // null.
                    if (codecOf<Color>().check(pv, ctx)) {
                        Color c;
                        ReadContext rc;
                        codecOf<Color>().read(pv, &c, rc);
                        m->setColor(name, c);
                    }
                }
            }
        } else {
            fail("/" + CheckContext::escapePointer(key), "unknown key (expected material, shader, floats, colors, textures)");
        }
    }
    return errors.size() == before ? m : nullptr;
}

std::shared_ptr<Material> AssetTraits<Material>::load(const std::string& absPath, std::string& error) {
    return loadAssetJson<Material>(absPath, error, Material::parse);
}

PH_ASSET_KIND("material", [](const nlohmann::json& doc, const std::string& file, std::vector<std::string>& errors) {
    // Past this line "textures", if present, is known to be an object of strings, which the loop
    // below relies on.
    if (!Material::parse(doc, file, errors)) return;
    // The check also asks that every texture the material names is there.
    if (!doc.contains("textures")) return;
    for (auto& [name, path] : doc["textures"].items()) {
        CheckContext ctx;
        ctx.file = file;
        ctx.pointer = "/textures/" + CheckContext::escapePointer(name);
        ctx.errors = &errors;
        codecOf<TextureRef>().check(path, ctx);
    }
});

// The raw pointer is borrowed: it can dangle once setSkybox replaces the sky, so fetch it again
// rather than keep it.
Material* RenderSettings::skybox() { return currentSky().get(); }

void RenderSettings::setSkybox(std::shared_ptr<Material> material) { currentSky() = std::move(material); }

void RenderSettings::awake() {
    const Material* asset = skyboxMaterial.get();
    // Without an asset the instance is null, and the next line then clears whatever sky an earlier
    // scene had set.
    m_instance = asset ? std::make_shared<Material>(*asset) : nullptr;
    setSkybox(m_instance);
}

void RenderSettings::onDestroy() {
    // The sky goes with the scene that set it; a newer scene's sky stays.
    if (m_instance && currentSky() == m_instance) setSkybox(nullptr);
}

PH_REGISTER_TYPE(RenderSettings, "RenderSettings", Behaviour) {
    t.field("skyboxMaterial", &RenderSettings::skyboxMaterial);
    t.field("ambientSkyColor", &RenderSettings::ambientSkyColor);
    t.field("ambientGroundColor", &RenderSettings::ambientGroundColor);
    t.field("fog", &RenderSettings::fog);
    t.field("fogColor", &RenderSettings::fogColor);
    t.field("fogStartDistance", &RenderSettings::fogStartDistance);
    t.field("fogEndDistance", &RenderSettings::fogEndDistance);
    // "#sky/RenderSettings.float:_Rotation" reads the sky in use, whoever set it.
    t.probe([](RenderSettings&, std::string_view key) -> std::optional<nlohmann::json> {
        if (key.rfind("float:", 0) != 0) return std::nullopt;
        Material* m = RenderSettings::skybox();
        if (!m) return nlohmann::json(nullptr);
        // The six characters of "float:" are cut off, and a float the sky lacks reads as 0.
        return nlohmann::json(m->getFloat(std::string(key.substr(6))));
    });
}

}  // namespace ph
