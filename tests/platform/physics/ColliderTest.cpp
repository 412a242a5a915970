// Colliders and bodies as content sees them: fields, probes and checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/physics/Physics.h"

using namespace ph;

// Covers the reflection path used by content: looking up types by name, reading and writing fields
// as JSON, and rejecting bad values before they reach a component.
TEST(PhysicsRegistry, FieldsProbesAndChecks) {
    World w;
    auto& o = w.createObject("o");
    o.addComponent<Rigidbody>().setKinematic(true);
    o.addComponent<CapsuleCollider>();
    const TypeInfo* colliderType = types().find("Collider");
    ASSERT_NE(colliderType, nullptr);
    // The lookup uses the base type, yet the object holds a CapsuleCollider: a search by type also
    // finds derived components. Reading direction through it shows that the derived type's own
    // fields are reachable too.
    Component* c = o.getComponent(*colliderType);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(readField(*c, "enabled"), json(true));
    EXPECT_EQ(readField(*c, "direction"), json(1));
    Component* rbc = o.getComponent(*types().find("Rigidbody"));
    EXPECT_EQ(readField(*rbc, "isKinematic"), json(true));
    EXPECT_EQ(readField(*rbc, "velocity"), json::array({0, 0, 0}));
    ReadContext rc;
    // An empty string means success; otherwise writeField returns the error text. The flags are
    // written by name, stored as a combined mask and read back as the same names.
    EXPECT_EQ(writeField(*rbc, "constraints", json::array({"FreezePositionY", "FreezeRotationX"}), rc), "");
    EXPECT_EQ(o.getComponent<Rigidbody>()->constraints(),
              RigidbodyConstraint::FreezePositionY | RigidbodyConstraint::FreezeRotationX);
    EXPECT_EQ(readField(*rbc, "constraints"), json::array({"FreezePositionY", "FreezeRotationX"}));

    struct Bad { const char* type; const char* field; json value; };
    const Bad bad[] = {
        {"BoxCollider", "size", json::array({1, 0, 1})},   {"BoxCollider", "size", json::array({1, -1, 1})},
        {"SphereCollider", "radius", 0},                   {"CapsuleCollider", "height", -2},
        {"CapsuleCollider", "direction", 3},               {"Rigidbody", "mass", 0},
        {"Rigidbody", "constraints", json::array({"FreezeSideways"})},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(std::string(b.type) + "." + b.field);
        std::vector<std::string> errors;
        CheckContext ctx;
        ctx.file = "content/scenes/x.json";
        ctx.pointer = "/objects/0/components/0/" + std::string(b.field);
        ctx.errors = &errors;
        // The check runs on the field's codec alone, with no component created, so content can be
        // validated before anything is loaded.
        const FieldInfo* f = types().find(b.type)->findField(b.field);
        ASSERT_NE(f, nullptr);
        EXPECT_FALSE(f->codec->check(b.value, ctx));
        // One bad value gives one error, which must carry the file and pointer set in the context.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("content/scenes/x.json:/objects/0/components/0/"), std::string::npos) << errors[0];
    }
    std::vector<std::string> errors;
    // Two vertices allow the indices 0 and 1. The 5 is out of range, so no mesh is returned and
    // the error points to its place in the list, /mesh/indices/2.
    EXPECT_EQ(Mesh::fromJson(json::parse(R"({"mesh": {"vertices": [[0,0,0],[1,0,0]], "indices": [0, 1, 5]}})"), "m.json", errors),
              nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("m.json:/mesh/indices/2"), std::string::npos) << errors[0];
}
