/*
 * Covers reading a material from JSON and the life of the scene's sky. Parsing gives properties
 * looked up by name, or no material and a list of errors that name file and path. The sky in use
 * is a private copy made from the shared asset, open to change while the scene runs and gone with
 * its component.
 */
#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "platform/gfx/Material.h"
#include "tests/support/TempContent.h"

using namespace ph;
using nlohmann::json;

TEST(Material, ParsesNamedPropertiesAndNamesEveryBadValue) {
    std::vector<std::string> errors;
    auto m = Material::parse(json::parse(R"({"material": "Sky", "shader": "skybox",
        "floats": {"_Rotation": 12.5}, "colors": {"_Tint": [1, 0.5, 0, 1]}, "textures": {"_MainTex": "t/sky.png"}})"),
                             "sky.json", errors);
    ASSERT_TRUE(m) << (errors.empty() ? "" : errors[0]);
    EXPECT_EQ(m->getFloat("_Rotation"), 12.5f);
    EXPECT_EQ(m->getFloat("_Missing", -1.0f), -1.0f);
    EXPECT_EQ(m->getColor("_Tint").g, 0.5f);
    EXPECT_EQ(m->getTexture("_MainTex"), "t/sky.png");

    errors.clear();
    EXPECT_FALSE(Material::parse(json::parse(R"({"material": "Bad", "floats": {"_Rotation": "fast"}, "glow": 1})"),
                                 "bad.json", errors));
    // Parsing does not stop at the first bad value: the wrong type and the unknown key are both
    // reported in one pass.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "bad.json:/floats/_Rotation: expected a number");
    EXPECT_NE(errors[1].find("bad.json:/glow: unknown key"), std::string::npos);
}

TEST(RenderSettings, TheScenesSkyIsACopyThatGoesWithItsScene) {
    ph::test::TempContent content;
    content.write("materials/sky.json", json::parse(R"({"material": "Sky", "floats": {"_Rotation": 3}})"));
    World w;
    auto& o = w.createObject("Sky");
    // Switched off first, so that the component has its material by the time the object is
    // activated.
    o.setActive(false);
    auto& rs = o.addComponent<RenderSettings>();
    rs.skyboxMaterial = MaterialRef("materials/sky.json");
    o.setActive(true);
    ASSERT_TRUE(RenderSettings::skybox());
    RenderSettings::skybox()->setFloat("_Rotation", 90);
    // The shared asset is untouched, so a reload starts from the file's value.
    EXPECT_EQ(rs.skyboxMaterial->getFloat("_Rotation"), 3.0f);
    // The probe reads the live copy, 90, and not the asset's 3.
    EXPECT_EQ(rs.typeInfo()->probe(rs, "float:_Rotation"), json(90.0f));
    w.destroy(o);
    w.flushDestroyed();
    EXPECT_EQ(RenderSettings::skybox(), nullptr);
}
