#include <gtest/gtest.h>

#include "platform/content/SceneLoader.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/Navigation.h"
#include "platform/nav/PathAgent.h"
#include "tests/support/Frames.h"
#include "tests/support/LogCapture.h"

using namespace ph;
using nlohmann::json;

namespace {

// A 12 m square floor with a wall across it from x = -6 to x = 3 at z = 1: the way from the
// south half to the north half goes round the wall's east end.
NavGeometry wallRoom() {
    // Boxes are given as centre and size. The floor's top is at y = -0.1 + 0.1 = 0, and the wall
    // covers x from -1.5 - 4.5 = -6 to 3 and z from 0.85 to 1.15. Repeated calls return equal
    // geometry, which the cache test relies on.
    NavGeometry g;
    g.addBox({0, -0.1f, 0}, {12, 0.2f, 12}, NavArea::Walkable);
    g.addBox({-1.5f, 1, 1}, {9, 2, 0.3f}, NavArea::Obstacle);
    return g;
}

// Holds a world whose navigation system already has the wall room's mesh. The world provides the
// system that nav points to, so the pointer must not be used beyond the life of w. The log capture
// lets a test count warnings.
class NavigationTest : public ::testing::Test {
protected:
    void SetUp() override {
        nav = &w.system<NavigationSystem>();
        // A fatal failure here makes the test framework skip the test body, so tests can use
        // nav->mesh() without checking it first.
        ASSERT_TRUE(nav->setGeometry(wallRoom(), NavSettings{}));
    }
    // Steps the world in frames of 1/60 s; eachFrame is the hook where a test moves things or
    // samples state while time runs.
    void run(double seconds, const std::function<void()>& eachFrame = {}) {
        test::runFor(w, seconds, 1.0 / 60, eachFrame);
    }
    // Moves the body along the agent's desired velocity, as the character motor does.
    void follow(PathAgent& a) {
        // PathAgent does not move its object, so without this step it would stay where it is.
        // Scaling by the frame's deltaTime turns the velocity into a distance.
        a.transform().setPosition(a.transform().position() + a.desiredVelocity() * w.time().deltaTime);
    }
    // Uses the wall's extents from wallRoom: half of its 0.3 thickness on either side of z = 1. No
    // western bound is needed because the wall starts at the floor's edge.
    static bool insideWall(Vec3 p) { return p.x < 3.0f && std::abs(p.z - 1.0f) < 0.15f; }

    World w;
    test::LogCapture capture;
    NavigationSystem* nav = nullptr;
};

}  // namespace

TEST_F(NavigationTest, PathGoesAroundTheWall) {
    std::vector<Vec3> points;
    ASSERT_TRUE(nav->mesh()->findPath({0, 0, -3}, {0, 0, 4}, points));
    // The straight line from start to goal crosses the wall at x = 0, so a valid path has a corner
    // between its two ends: three points at least.
    ASSERT_GE(points.size(), 3u);
    bool passesEastEnd = false;
    for (auto& p : points) passesEastEnd |= p.x > 3.0f;
    EXPECT_TRUE(passesEastEnd);
    EXPECT_NEAR(points.back().z, 4, 0.1);

    GameObject& o = w.createObject("Dreda");
    o.transform().setPosition({0, 0, -3});
    auto& agent = o.addComponent<PathAgent>();
    agent.maxSpeed = 2;
    agent.setDestination({0, 0, 4});
    bool crossed = false;
    // The way round is about 10 m, some 5 seconds at speed 2. The remaining time shows that the
    // agent stays stopped at the end. Positions are sampled in each frame because the final one
    // could not reveal a walk through the wall.
    run(12, [&] {
        follow(agent);
        crossed |= insideWall(o.transform().position());
    });
    EXPECT_FALSE(crossed);
    EXPECT_LT(distance(o.transform().position(), {0, 0, 4}), 0.3f);
    EXPECT_TRUE(agent.reachedEndOfPath());
    EXPECT_EQ(agent.desiredVelocity(), Vec3{});
}

TEST_F(NavigationTest, AgentSlowsNearTheEndAndSwitchedOffReportsZero) {
    GameObject& o = w.createObject("Dreda");
    o.transform().setPosition({-4, 0, -4});
    auto& agent = o.addComponent<PathAgent>();
    agent.maxSpeed = 1;
    agent.setDestination({2, 0, -4});
    // Nothing applies the velocity in this test, so the object stays put while the agent finds its
    // path. At 6 m from the end it asks for full speed.
    run(0.1);
    EXPECT_NEAR(agent.desiredVelocity().length(), 1.0f, 1e-3);
    EXPECT_GT(agent.desiredVelocity().x, 0.99f);
    o.transform().setPosition({1.7f, 0, -4});  // 0.3 m short of the end: half the slow-down zone
    run(0.1);
    // With 0.3 m left in a zone of 0.6 m, the speed is scaled to 0.3 / 0.6 = 0.5 of maxSpeed 1.
    EXPECT_NEAR(agent.desiredVelocity().length(), 0.5f, 0.05f);
    agent.setEnabled(false);
    // The zero must show at once, before another tick, because a motor may read the velocity in
    // the same frame. It must also stay zero while time runs on.
    EXPECT_EQ(agent.desiredVelocity(), Vec3{});
    run(0.2);
    EXPECT_EQ(agent.desiredVelocity(), Vec3{});
    const TypeInfo* t = agent.typeInfo();
    EXPECT_EQ(t->probe(agent, "desiredVelocity"), json::array({0.0, 0.0, 0.0}));
    // The destination survives being switched off: the agent moves again without a new
    // setDestination.
    agent.setEnabled(true);
    run(0.1);
    EXPECT_GT(agent.desiredVelocity().length(), 0.1f);
}

TEST_F(NavigationTest, DestinationSetterFollowsAMovingTarget) {
    GameObject& player = w.createObject("Player");
    player.transform().setPosition({-4, 0, -4});
    GameObject& o = w.createObject("Dreda");
    o.transform().setPosition({4, 0, -4});
    auto& agent = o.addComponent<PathAgent>();
    agent.maxSpeed = 3;
    auto& setter = o.addComponent<DestinationSetter>();
    setter.target = Ref<Transform>(player.transform());
    run(0.5);
    // The setter writes the target's position into the agent's destination, so nothing here calls
    // setDestination. She has not been moved yet, and the player is straight to her west.
    EXPECT_EQ(agent.destination, (Vec3{-4, 0, -4}));
    EXPECT_LT(agent.desiredVelocity().x, -2.0f);
    // The player runs north round the wall; she keeps after him.
    double t = 0;
    run(8, [&] {
        t += 1.0 / 60;
        // The player moves east at 4 m/s for 2 s, from x = -4 to 4, and north at 2 m/s for 4 s,
        // from z = -4 to 4. At 2 s he is at (4, 0, 0), beyond the wall's end at x = 3. He then
        // stands still for the last 4 s, which lets her catch up and lets the destination match
        // exactly.
        player.transform().setPosition({-4.0f + float(std::min(t, 2.0)) * 4.0f, 0, -4.0f + float(std::min(t, 4.0)) * 2.0f});
        follow(agent);
    });
    EXPECT_EQ(agent.destination, player.transform().position());
    EXPECT_LT(distance(o.transform().position(), player.transform().position()), 0.5f);
}

TEST_F(NavigationTest, UnreachableGoalStopsAtTheNearestPoint) {
    // A closed box in the north-west corner: its inside is cut off from the floor.
    NavGeometry g = wallRoom();
    // The first wall covers x from -6 to -3 at z = 4.5, the second z from 3 to 6 at x = -3.
    // Together with the floor's edges at x = -6 and z = 6 they close off the corner.
    g.addBox({-4.5f, 1, 4.5f}, {3, 2, 0.3f}, NavArea::Obstacle);
    g.addBox({-3, 1, 4.5f}, {0.3f, 2, 3}, NavArea::Obstacle);
    ASSERT_TRUE(nav->setGeometry(g, NavSettings{}));
    GameObject& o = w.createObject("Cat");
    o.transform().setPosition({4, 0, 4});
    auto& agent = o.addComponent<NavMeshAgent>();
    agent.speed = 3;
    // NavMeshAgent moves the object itself, so run needs no follow step here.
    agent.setDestination({-5.0f, 0, 5.0f});  // inside the box
    run(10);
    Vec3 p = o.transform().position();
    EXPECT_EQ(agent.velocity(), Vec3{});  // it stopped
    // A path that ends short of the goal still counts as a path. Code that needs the real goal
    // must compare pathEnd with it, as hasPath alone does not tell.
    EXPECT_TRUE(agent.hasPath());
    EXPECT_NEAR(distance(p, agent.pathEnd()), 0, 0.05);
    // The nearest reachable point lies just outside the box's walls.
    EXPECT_LT(distance(p, {-5, 0, 5}), 2.5f);
    // The inner faces of the two walls are at x = -3 - 0.15 = -3.15 and z = 4.5 + 0.15 = 4.65;
    // being past both would mean standing inside the box.
    EXPECT_FALSE(p.x < -3.15f && p.z > 4.65f) << p.x << ", " << p.z;
    EXPECT_GT(distance(p, {-5, 0, 5}), 0.3f);
}

TEST_F(NavigationTest, NavMeshAgentWalksAtItsSpeedAndStandsStillWhenPaused) {
    GameObject& o = w.createObject("Dog");
    o.transform().setPosition({-4, 0.5f, -4});  // placed a little above the floor: it lands on the mesh
    auto& agent = o.addComponent<NavMeshAgent>();
    agent.speed = 2;
    run(0.2);
    EXPECT_NEAR(o.transform().position().y, 0, 0.1);
    EXPECT_NEAR(o.transform().position().x, -4, 1e-3);  // no destination: it stands
    agent.setDestination({4, 0, -4});
    run(1.0);
    // One second at speed 2 takes it from x = -4 to -2. The tolerance of 0.1 leaves almost no room
    // for a slow start.
    EXPECT_NEAR(o.transform().position().x, -2, 0.1);
    EXPECT_NEAR(agent.velocity().length(), 2, 0.05);
    EXPECT_GT(o.transform().forward().x, 0.9f);  // it faces where it goes
    // Frames keep ticking at time scale 0, but no game time passes, so the position must be
    // exactly the same afterwards. The destination is kept, and the walk resumes once the scale is
    // back at 1.
    w.time().timeScale = 0;
    Vec3 held = o.transform().position();
    run(1.0);
    EXPECT_EQ(o.transform().position(), held);
    w.time().timeScale = 1;
    const TypeInfo* t = agent.typeInfo();
    EXPECT_EQ(readField(agent, "speed"), json(2.0f));
    // About 6 m are left, 3 seconds at speed 2, so after 5 seconds it has arrived and its velocity
    // probe reads zero.
    run(5);
    EXPECT_NEAR(o.transform().position().x, 4, 0.05);
    EXPECT_EQ(t->probe(agent, "velocity"), json::array({0.0, 0.0, 0.0}));
}

TEST_F(NavigationTest, FailingQueriesLeaveTheAgentStandingWithOneWarning) {
    GameObject& o = w.createObject("Lost");
    o.transform().setPosition({100, 0, 100});  // nowhere near the mesh
    auto& agent = o.addComponent<PathAgent>();
    agent.setDestination({0, 0, -3});
    run(2);
    EXPECT_EQ(agent.desiredVelocity(), Vec3{});
    // Two seconds are about 120 frames, yet the failure is logged once and not again for each
    // frame or new attempt.
    EXPECT_EQ(capture.count("path agent on Lost"), 1);
    // Neither the destination nor the agent is touched: it must keep trying by itself and recover
    // once its position is near the mesh.
    o.transform().setPosition({0, 0, -4});  // back on the floor: it finds its way again
    run(1);
    EXPECT_GT(agent.desiredVelocity().length(), 0.1f);

    // Empty geometry replaces the old mesh with none, so mesh() returns null and callers have to
    // check it. The agent must also drop the path it was following on the old mesh.
    nav->setGeometry(NavGeometry{}, NavSettings{});  // no walkable surface at all
    EXPECT_EQ(nav->mesh(), nullptr);
    run(1);
    EXPECT_EQ(agent.desiredVelocity(), Vec3{});
}

TEST_F(NavigationTest, ReloadingTheSameGeometryUsesTheCache) {
    // SetUp has already built this room with the same settings. A newly made but equal geometry
    // must hit the cache, so the lookup goes by content and not by object.
    EXPECT_TRUE(nav->setGeometry(wallRoom(), NavSettings{}));
    EXPECT_TRUE(nav->lastFromCache());
    NavSettings wide;
    wide.agentRadius = 0.6f;
    EXPECT_TRUE(nav->setGeometry(wallRoom(), wide));
    EXPECT_FALSE(nav->lastFromCache());  // other settings, another mesh
    // One added box is enough to make the geometry different, even with the settings unchanged.
    NavGeometry moved = wallRoom();
    moved.addBox({4, 0.5f, -4}, {1, 1, 1}, NavArea::Obstacle);
    EXPECT_TRUE(nav->setGeometry(moved, NavSettings{}));
    EXPECT_FALSE(nav->lastFromCache());
}

TEST(NavigationSettings, BadValuesNameTheSettingsFileAndKey) {
    std::vector<std::string> errors;
    // Four faults in one document give four errors, so checking goes on after the first. The JSON
    // library keeps object keys sorted, which matches the order expected below: agentHieght,
    // agentRadius, maxSlope, partition.
    NavSettings s = NavSettings::fromJson(json{{"agentRadius", -1}, {"maxSlope", "steep"}, {"partition", "quad"}, {"agentHieght", 2}},
                                          "content/settings/project.json", &errors);
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_EQ(errors[0], "content/settings/project.json:/navigation/agentHieght: unknown navigation setting \"agentHieght\"");
    // rfind with position 0 can match only at the start, so this tests a prefix and leaves the
    // rest of the message free to change.
    EXPECT_EQ(errors[1].rfind("content/settings/project.json:/navigation/agentRadius: expected a number in", 0), 0u);
    EXPECT_EQ(errors[2], "content/settings/project.json:/navigation/maxSlope: expected a number, got \"steep\"");
    EXPECT_EQ(errors[3].rfind("content/settings/project.json:/navigation/partition:", 0), 0u);
    EXPECT_FLOAT_EQ(s.agentRadius, 0.3f);  // bad values keep their defaults
    // Emptied so that the next check sees only what the second call reports.
    errors.clear();
    NavSettings ok = NavSettings::fromJson(json{{"agentRadius", 0.4}, {"agentHeight", 1.6}, {"maxClimb", 0.3}, {"maxSlope", 40}}, "p.json", &errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_FLOAT_EQ(ok.agentRadius, 0.4f);
    // The project settings loader runs the same check.
    auto errs = ProjectSettings::get().loadJson(json{{"settings", "project"}, {"navigation", {{"cellSize", 0}}}}, "p.json", false);
    // A cell size of 0 is refused here too, and the message again gives the file and the path
    // below /navigation.
    ASSERT_EQ(errs.size(), 1u);
    EXPECT_EQ(errs[0].rfind("p.json:/navigation/cellSize:", 0), 0u);
}

TEST(NavigationSceneRule, AgentsWithoutAWalkableSurfaceAreALoadError) {
    // Only the floor's components vary. The agent stays a child of the second object, so the
    // expected error always points to /objects/1/children/0/components/0.
    auto scene = [](json floorComponents) {
        return std::make_shared<json>(json{
            {"scene", "Yard"},
            {"objects",
             {{{"id", "floor"}, {"name", "Floor"}, {"components", floorComponents}},
              {{"id", "house"}, {"name", "House"}, {"children", {{{"id", "dreda"}, {"name", "Dreda"}, {"components", {{{"type", "PathAgent"}}}}}}}}}}});
    };
    struct Case {
        json floor;
        bool ok;
    };
    const json box = {{"type", "BoxCollider"}, {"size", {10, 0.2, 10}}};
    // Taken together, the floor counts when it has a collider and is marked as walkable. The order
    // of the components does not matter, as the fifth case shows, and an area of Ignore on the
    // surface takes the collider out again.
    for (Case c : {Case{json::array({box}), false},
                   Case{json::array({{{"type", "NavMeshSurface"}}}), false},  // a marker over no collider
                   Case{json::array({box, {{"type", "NavMeshModifier"}}}), false},  // an obstacle is no floor
                   Case{json::array({box, {{"type", "NavMeshModifier"}, {"area", "Walkable"}}}), true},
                   Case{json::array({{{"type", "NavMeshSurface"}}, box}), true},
                   Case{json::array({box, {{"type", "NavMeshSurface"}, {"area", "Ignore"}}}), false}}) {
        World w;
        std::vector<std::string> errors;
        // Every case gets its own world and error list, so no mesh or message carries over from
        // the one before.
        bool loaded = SceneLoader::loadNow(w, scene(c.floor), "content/scenes/Yard.json", errors);
        EXPECT_EQ(loaded, c.ok) << c.floor.dump();
        if (!c.ok) {
            ASSERT_EQ(errors.size(), 1u) << c.floor.dump();
            EXPECT_EQ(errors[0].rfind("content/scenes/Yard.json:/objects/1/children/0/components/0: a navigation agent needs a walkable surface", 0), 0u)
                << errors[0];
        }
    }
}

TEST(NavigationScene, MeshIsBuiltFromMarkedCollidersWhenTheSceneLoads) {
    // The modifier sits on the parent Walls, which has no collider of its own, and applies to the
    // colliders of its children. The sensor covers x from 3 to 6, exactly the gap beside the wall;
    // if triggers counted as obstacles, the north half would be cut off.
    auto doc = std::make_shared<json>(json::parse(R"({
      "scene": "House",
      "objects": [
        { "name": "Floor", "position": [0, -0.1, 0],
          "components": [ { "type": "NavMeshSurface" }, { "type": "BoxCollider", "size": [12, 0.2, 12] } ] },
        { "name": "Walls", "components": [ { "type": "NavMeshModifier", "area": "Obstacle" } ],
          "children": [
            { "name": "Wall", "position": [-1.5, 1, 1], "components": [ { "type": "BoxCollider", "size": [9, 2, 0.3] } ] },
            { "name": "Sensor", "position": [4.5, 1, 1], "components": [ { "type": "BoxCollider", "size": [3, 2, 0.3], "isTrigger": true } ] } ] },
        { "name": "Crate", "position": [0, 0.5, -3], "components": [ { "type": "BoxCollider", "size": [1, 1, 1] } ] },
        { "id": "dreda", "name": "Dreda", "position": [0, 0, -3], "components": [ { "type": "PathAgent", "maxSpeed": 2 } ] }
      ] })"));
    // Floor and wall have the same dimensions as the fixture's room. Clearing the cache keeps a
    // mesh from an earlier test in the same process from being reused, which would break the check
    // for a fresh build.
    NavigationSystem::clearCache();
    World w;
    std::vector<std::string> errors;
    ASSERT_TRUE(SceneLoader::loadNow(w, doc, "House.json", errors)) << (errors.empty() ? "" : errors[0]);
    auto* nav = w.findSystem<NavigationSystem>();
    ASSERT_TRUE(nav && nav->mesh());
    EXPECT_FALSE(nav->lastFromCache());
    std::vector<Vec3> points;
    ASSERT_TRUE(nav->mesh()->findPath({0, 0, -4}, {0, 0, 4}, points));
    bool aroundTheEnd = false;
    for (auto& p : points) aroundTheEnd |= p.x > 3.0f;
    EXPECT_TRUE(aroundTheEnd);  // the trigger beyond the wall's end blocks nothing
    // The unmarked crate takes no part: the agent standing on its spot still finds the floor.
    auto* agent = w.find("/Dreda")->getComponent<PathAgent>();
    agent->setDestination({0, 0, 4});
    // Two ticks must be enough for the agent to obtain a path and report a velocity above half its
    // maxSpeed of 2.
    w.tick(1.0 / 60);
    w.tick(1.0 / 60);
    EXPECT_GT(agent->desiredVelocity().length(), 1.0f);

    // Loading the same scene again takes the mesh from the cache.
    World again;
    ASSERT_TRUE(SceneLoader::loadNow(again, doc, "House.json", errors));
    EXPECT_TRUE(again.findSystem<NavigationSystem>()->lastFromCache());
}

TEST(NavigationKeepClear, WaysKeepOutOfTheBoxUnlessTheyMayPassThrough) {
    // The wall room again, with a keep-clear box in the gap east of the wall's end (what a
    // door's open leaf would stand in): walkers go round it, farther east; an agent that may
    // pass through keeps the way it has without the box.
    auto xsOf = [](const std::vector<Vec3>& points) {
        float most = -1e9f;
        for (auto& p : points) most = std::max(most, p.x);
        return most;
    };
    NavGeometry plain = wallRoom();
    NavGeometry boxed = wallRoom();
    boxed.keepClear.push_back({{3.8f, 1.0f, 1.0f}, {1.0f, 2.0f, 0.3f}});
    EXPECT_NE(plain.hash(), boxed.hash());
    std::string error;
    auto before = NavMesh::build(plain, NavSettings{}, error);
    auto after = NavMesh::build(boxed, NavSettings{}, error);
    ASSERT_TRUE(before && after) << error;

    std::vector<Vec3> way;
    ASSERT_TRUE(before->findPath({0, 0, -3}, {0, 0, 4}, way));
    const float plainEast = xsOf(way);
    ASSERT_TRUE(after->findPath({0, 0, -3}, {0, 0, 4}, way));
    EXPECT_GT(xsOf(way), 4.3f + 0.25f);  // round the box's east side, clear of it by her radius

    NavPath through, plainPath;
    ASSERT_TRUE(after->plan({0, 0, -3}, {0, 0, 4}, through, nullptr, NavPass::Through));
    ASSERT_TRUE(before->plan({0, 0, -3}, {0, 0, 4}, plainPath, nullptr, NavPass::Through));
    Vec3 a[4], b[4];
    const int na = after->corners(through, {0, 0, -3}, a, 4, nullptr);
    const int nb = before->corners(plainPath, {0, 0, -3}, b, 4, nullptr);
    ASSERT_EQ(na, nb);
    for (int i = 0; i < na; ++i) EXPECT_LT(distance(a[i], b[i]), 1e-4f);
    EXPECT_LT(plainEast, 4.3f);

    // A walker standing inside the box still finds its way out.
    ASSERT_TRUE(after->findPath({3.8f, 0, 1.0f}, {0, 0, 4}, way));
}
