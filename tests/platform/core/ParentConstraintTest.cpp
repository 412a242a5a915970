#include <gtest/gtest.h>

#include "platform/content/SceneLoader.h"
#include "platform/core/Core.h"
#include "platform/core/ParentConstraint.h"

using namespace ph;

namespace {

GameObject* load(World& w, const char* text) {
    std::vector<std::string> errors;
    auto doc = std::make_shared<json>(json::parse(text));
    EXPECT_TRUE(SceneLoader::loadNow(w, doc, "test.json", errors)) << (errors.empty() ? "" : errors[0]);
    return w.find("Holder");
}

}  // namespace

// Two characters, one switched off: the holder takes the pose of the one playing, follows it as
// it moves, and moves over to the other when the two swap.
TEST(ParentConstraint, FollowsTheFirstActiveSource) {
    World w;
    GameObject* holder = load(w, R"({"scene": "S", "objects": [
        {"id": "boy", "name": "Boy", "active": false, "position": [1, 0, 0], "children": [
            {"id": "boyCam", "name": "Cam", "position": [0, 1.5, 0]}]},
        {"id": "girl", "name": "Girl", "position": [5, 0, 2], "rotation": [0, 90, 0], "children": [
            {"id": "girlCam", "name": "Cam", "position": [0, 1.4, 0]}]},
        {"name": "Holder", "components": [{"type": "ParentConstraint", "sources": ["#boyCam", "#girlCam"]}]}
    ]})");
    ASSERT_NE(holder, nullptr);
    w.tick(1.0 / 60);
    Transform& h = holder->transform();
    EXPECT_NEAR(h.position().x, 5, 1e-4);
    EXPECT_NEAR(h.position().y, 1.4, 1e-4);
    EXPECT_NEAR(h.forward().x, 1, 1e-4);

    GameObject* girl = w.find("Girl");
    girl->transform().setPosition({6, 0, 2});
    w.tick(1.0 / 60);
    EXPECT_NEAR(h.position().x, 6, 1e-4);

    girl->setActive(false);
    w.find("Boy")->setActive(true);
    w.tick(1.0 / 60);
    EXPECT_NEAR(h.position().x, 1, 1e-4);
    EXPECT_NEAR(h.position().y, 1.5, 1e-4);
    EXPECT_NEAR(h.forward().z, 1, 1e-4);

    // With no source playing it stays where it was.
    w.find("Boy")->setActive(false);
    w.tick(1.0 / 60);
    EXPECT_NEAR(h.position().x, 1, 1e-4);
}
