// The physics world's project settings.
#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "platform/core/Settings.h"
#include "platform/physics/Physics.h"
#include "tests/platform/physics/PhysicsTestSupport.h"

using namespace ph;
using namespace ph::test;

// Loads physics settings from JSON text, then builds a world and checks that gravity, the trigger
// rule and the layer matrix show up in the getters, in raycasts and in a real fall.
TEST(PhysicsSettings, GravityTriggerRuleAndCollisionMatrixComeFromTheProject) {
    // The settings are global, so the destructor resets them even when an ASSERT leaves the test
    // early.
    struct Restore {
        ~Restore() { ProjectSettings::get().reset(); }
    } restore;
    auto errors = ProjectSettings::get().loadJson(json::parse(R"({
        "layers": {"8": "Player", "9": "Ghost"},
        "physics": {"gravity": [0, -2, 0], "queriesHitTriggers": true, "ignoreLayerCollisions": [["Player", "Ghost"], [0, 9]]}
    })"), "project.json");
    ASSERT_TRUE(errors.empty());
    World w;
    auto* pw = w.findSystem<PhysicsWorld>();
    EXPECT_EQ(pw->gravity(), (Vec3{0, -2, 0}));
    EXPECT_TRUE(pw->queriesHitTriggers());
    EXPECT_FALSE(pw->layersCollide(8, 9));
    // The project lists this pair as 0 then 9, so a pair holds in either order.
    EXPECT_FALSE(pw->layersCollide(9, 0));
    EXPECT_TRUE(pw->layersCollide(8, 0));
    auto& zone = box(w, "zone", {0, 1.5f, 5}, {4, 3, 1});
    zone.getComponent<BoxCollider>()->setTrigger(true);
    RaycastHit h;
    EXPECT_EQ(hitName(Physics::raycast(kEye, kForward, 60, h), h), "zone");
    EXPECT_FALSE(Physics::raycast(kEye, kForward, 60, h, kDefaultRaycastLayers, QueryTriggers::Ignore));
    auto& o = w.createObject("o");
    o.addComponent<Rigidbody>();
    for (int i = 0; i < 50; ++i) w.tick(0.02);
    // Half of 2 times one second squared is a fall of 1 m.
    EXPECT_NEAR(o.transform().position().y, -1.0f, 0.05f);
}
