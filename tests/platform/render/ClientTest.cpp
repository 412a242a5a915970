// The client's life cycle and its debug view.
#include <gtest/gtest.h>

#include <SDL.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Client.h"
#include "platform/render/DebugView.h"
#include "platform/render/SceneRenderer.h"
#include "tests/platform/render/RenderFixture.h"

using namespace ph;
using namespace ph::test;

namespace {

// The event is zeroed first, so the fields not set here, such as the timestamp and the two data
// values, are 0. The tests hand it straight to handleEvent, so it does not pass through SDL's
// queue.
SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.windowID = 0;
    return e;
}

}  // namespace

// The client is shared by the tests of this process, so the window has to be restored before the
// test ends: a client left suspended would keep the next test's world from advancing.
TEST(Client, AMinimisedWindowStopsTheGameUntilItIsBack) {
    Client* client = offscreenClient();
    ASSERT_NE(client, nullptr);
    World w;
    ASSERT_TRUE(client->frame(w));
    const uint64_t frames = w.time().frameCount;
    const double time = w.time().time;
    client->handleEvent(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_TRUE(client->suspended());
    // A suspended frame still returns true, so a loop driven by that result goes on, while the
    // world's frame count and clock stay exactly where they were.
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(client->frame(w));
    EXPECT_EQ(w.time().frameCount, frames);
    EXPECT_EQ(w.time().time, time);
    client->handleEvent(windowEvent(SDL_WINDOWEVENT_RESTORED));
    EXPECT_FALSE(client->suspended());
    ASSERT_TRUE(client->frame(w));
    EXPECT_EQ(w.time().frameCount, frames + 1);
    // The time spent minimised is not simulated afterwards.
    EXPECT_LT(w.time().time - time, 0.1);
}

TEST(Client, F11SwitchesFullscreenOnAndOff) {
    Client* client = offscreenClient();
    ASSERT_NE(client, nullptr);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_F11;
    key.key.keysym.sym = SDLK_F11;
    const bool before = client->window().fullscreen();
    client->handleEvent(key);
    EXPECT_NE(client->window().fullscreen(), before);
    // Held down, the key repeats: that is still one switch.
    key.key.repeat = 1;
    client->handleEvent(key);
    EXPECT_NE(client->window().fullscreen(), before);
    // No key-up is sent in between, so the repeat flag alone tells a held key from a new press.
    // This second real press also puts the shared window back in the state it started in.
    key.key.repeat = 0;
    client->handleEvent(key);
    EXPECT_EQ(client->window().fullscreen(), before);
}

TEST(Client, F12SavesEachPressAsItsOwnFileInTheDataFoldersScreenshots) {
    Client* client = offscreenClient();
    ASSERT_NE(client, nullptr);
    auto dir = std::filesystem::temp_directory_path() / ("ph-f12-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    // setenv may invalidate the text getenv points to, so the value is copied before the variable
    // changes. Afterwards the pointer only tells whether the variable was set at all, which
    // decides between restoring and unsetting it.
    const char* before = std::getenv("PRANKHOUSE_DATA_DIR");
    const std::string saved = before ? before : "";
    setenv("PRANKHOUSE_DATA_DIR", dir.c_str(), 1);
    EXPECT_EQ(Client::screenshotFolder(), (dir / "screenshots").string());
    World w;
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_F12;
    key.key.keysym.sym = SDLK_F12;
    // Three presses in quick succession, well inside one second.
    for (int i = 0; i < 3; ++i) {
        client->handleEvent(key);
        ASSERT_TRUE(client->frame(w));
    }
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(dir / "screenshots")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    // A folder cannot hold two files of one name, so three entries show that no press overwrote
    // the picture of another.
    ASSERT_EQ(names.size(), 3u);
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_TRUE(std::regex_match(names[i], std::regex(R"(prankhouse-\d{8}-\d{6}\.\d{3}-\d+\.png)"))) << names[i];
    if (before) setenv("PRANKHOUSE_DATA_DIR", saved.c_str(), 1);
    else unsetenv("PRANKHOUSE_DATA_DIR");
    std::filesystem::remove_all(dir);
}

TEST(Client, ClosingTheWindowKeepsWhatWasStoredAndEndsWell) {
    Client* client = offscreenClient();
    ASSERT_NE(client, nullptr);
    auto dir = std::filesystem::temp_directory_path() / "ph-client-close";
    std::filesystem::remove_all(dir);
    Prefs::useFileBackend(dir.string());
    Prefs::setInt("CurrentLevel", 4);
    World w;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // The quit event waits in SDL's queue before run starts; nothing else in this test would end
    // the loop.
    SDL_PushEvent(&quit);
    EXPECT_EQ(client->run(w), 0);
    EXPECT_TRUE(client->closed());
    // The file is read while the file backend is still in use, so the value must have reached the
    // disk by the time run returned.
    std::ifstream in(dir / "prefs.json");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("CurrentLevel"), std::string::npos) << text;
    // The store leaves the folder before the folder is deleted, and later tests find it in memory
    // again.
    Prefs::useMemoryBackend();
    std::filesystem::remove_all(dir);
}

TEST(DebugView, ShowsTriggersAndCastsByWhatTheyMet) {
    Client* client = offscreenClient();
    ASSERT_NE(client, nullptr);
    World w;
    GameObject& trigger = w.createObject("Trigger");
    trigger.transform().setPosition({0, 1, 5});
    trigger.addComponent<BoxCollider>().setTrigger(true);
    GameObject& player = w.createObject("Player");
    player.setTag("Player");
    player.transform().setPosition({0, 1, 10});
    player.addComponent<SphereCollider>();
    GameObject& wall = w.createObject("Wall");
    wall.transform().setPosition({5, 1, 0});
    wall.addComponent<BoxCollider>();
    w.tick(0.02);

    DebugView& debug = client->debugView();
    debug.setEnabled(true);
    RaycastHit hit;
    EXPECT_TRUE(Physics::raycast({0, 1, 0}, {0, 0, 1}, 20, hit));   // past the trigger to the player
    EXPECT_TRUE(Physics::raycast({0, 1, 0}, {1, 0, 0}, 20, hit));   // the wall
    EXPECT_FALSE(Physics::raycast({0, 1, 0}, {-1, 0, 0}, 20, hit));  // nothing
    SceneRenderer& scene = client->scene();
    // Lines left from earlier drawing would be counted too, so the list starts empty and holds
    // just what addSceneLines puts there.
    scene.debugLines().clear();
    debug.addSceneLines(w, scene);
    debug.setEnabled(false);

    int triggerEdges = 0;
    bool sawPlayer = false, sawWall = false, sawNothing = false;
    // A cast is recognised by its start and its length. The player's sphere at z = 10 is met at
    // its near side, 9.5 away; the wall at x = 5 is met at 4.5; the cast that meets nothing is
    // drawn at its full 20.
    for (const DebugLine& l : scene.debugLines()) {
        Vec3 dir = l.b - l.a;
        // The casts must be tested before the edges: the midpoint of the player's lane is (0, 1,
        // 4.75), 0.25 from the trigger's centre, and would count as a thirteenth edge. The
        // midpoints of a unit box's edges lie 0.71 from its centre, just inside the 0.75 limit.
        if (l.a == Vec3{0, 1, 0} && dir.z > 9.4f && dir.z < 9.6f) sawPlayer = l.color.r > 0.9f && l.color.g < 0.3f;
        else if (l.a == Vec3{0, 1, 0} && dir.x > 4.4f && dir.x < 4.6f) sawWall = l.color.r > 0.9f && l.color.g > 0.8f;
        else if (l.a == Vec3{0, 1, 0} && dir.x < -19.9f) sawNothing = l.color.g > 0.9f && l.color.r < 0.5f;
        else if (distance((l.a + l.b) * 0.5f, {0, 1, 5}) < 0.75f) ++triggerEdges;
    }
    scene.debugLines().clear();
    EXPECT_TRUE(sawPlayer) << "a lane that meets the player is red";
    EXPECT_TRUE(sawWall) << "a lane that meets something else is yellow";
    EXPECT_TRUE(sawNothing) << "a lane that meets nothing is green";
    EXPECT_EQ(triggerEdges, 12) << "the trigger box's edges";
}
