// Materials: named float, colour and texture properties that renderers and shaders read
// ("_Rotation" on the sky). Headless-safe: nothing here touches a graphics device.
//
// A material file:
//   { "material": "Sky", "shader": "skybox",
//     "floats": { "_Rotation": 0 }, "colors": { "_Tint": [1, 1, 1, 1] },
//     "textures": { "_MainTex": "textures/sky.png" } }
//
// Assets from the cache are shared and read-only; a scene that changes a material at run time
// works on its own copy (RenderSettings makes one for the sky, a renderer for its object).
//
// Property names the client draws with: "_Color" (base colour; its alpha below 1 draws the
// surface see-through), "_MainTex" (texture, a PNG path relative to content/, multiplied by
// the colour), "_EmissionColor" (light the surface gives off, added to the lit colour).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/content/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ph {

class Material {
public:
    static constexpr const char* kColor = "_Color";
    static constexpr const char* kMainTex = "_MainTex";
    static constexpr const char* kEmissionColor = "_EmissionColor";

    std::string name;
    std::string shader;

    void setFloat(const std::string& property, float v) { m_floats[property] = v; ++m_revision; }
    // `def` when the material has no such float.
    float getFloat(const std::string& property, float def = 0.0f) const;
    void setColor(const std::string& property, Color c) { m_colors[property] = c; ++m_revision; }
    Color getColor(const std::string& property, Color def = Color::white()) const;
    // `path` is relative to content/; empty clears the slot.
    void setTexture(const std::string& property, std::string path);
    // Empty when the slot holds no texture.
    std::string getTexture(const std::string& property) const;
    bool hasProperty(const std::string& property) const;

    Color color() const { return getColor(kColor); }
    void setColor(Color c) { setColor(kColor, c); }
    std::string mainTexture() const { return getTexture(kMainTex); }
    void setMainTexture(std::string path) { setTexture(kMainTex, std::move(path)); }
    // Grows by one on every change, so a client can keep what it built from a material
    // until the material changes.
    uint32_t revision() const { return m_revision; }

    // Null with the errors appended ("file:pointer: message") when the document is not a material.
    static std::shared_ptr<Material> parse(const nlohmann::json& doc, const std::string& file,
                                           std::vector<std::string>& errors);

private:
    std::map<std::string, float> m_floats;
    std::map<std::string, Color> m_colors;
    std::map<std::string, std::string> m_textures;
    uint32_t m_revision = 0;
};

template <> struct AssetTraits<Material> {
    static constexpr const char* kind = "material";
    static std::shared_ptr<Material> load(const std::string& absPath, std::string& error);
};

using MaterialRef = AssetRef<Material>;

// The scene's render settings. The sky material is global, like in the engines the game's
// content is written for: the last RenderSettings created sets it, and it stays until another
// one replaces it or its object goes away.
//
// It also holds the light that comes from nowhere in particular and the fog, read by the
// client from the active RenderSettings last in scene order.
class RenderSettings final : public Behaviour {
public:
    MaterialRef skyboxMaterial;
    // Hemisphere ambient: surfaces facing up get the sky's colour, facing down the ground's.
    Color ambientSkyColor{0.55f, 0.6f, 0.68f, 1};
    Color ambientGroundColor{0.33f, 0.3f, 0.27f, 1};
    // Linear distance fog.
    bool fog = false;
    Color fogColor{0.7f, 0.76f, 0.82f, 1};
    float fogStartDistance = 15.0f;
    float fogEndDistance = 60.0f;

    // The sky material in use (a copy of the asset, so run-time changes stay in this run);
    // null when no scene has set one.
    static Material* skybox();
    static void setSkybox(std::shared_ptr<Material> material);

    void awake() override;
    void onDestroy() override;

private:
    std::shared_ptr<Material> m_instance;
};

}  // namespace ph
