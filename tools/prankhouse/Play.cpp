#include "tools/prankhouse/Play.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/app/App.h"
#include "platform/content/SceneLoader.h"
#include "platform/core/Core.h"
#include "platform/core/Json.h"
#include "platform/core/Probes.h"
#include "platform/core/Settings.h"
#include "platform/prefs/Prefs.h"
#include "platform/scenario/Runner.h"

#ifdef PRANKHOUSE_HAS_CLIENT
#include "platform/render/Browser.h"
#include "platform/render/Client.h"
#include "platform/render/DebugView.h"
#endif

namespace fs = std::filesystem;
using nlohmann::json;

namespace ph {

namespace {

const std::string kTools = std::string(PRANKHOUSE_SOURCE_DIR) + "/tools/prankhouse/";

bool parseSize(const std::string& s, int& w, int& h) {
    size_t x = s.find_first_of("xX");
    long a = 0, b = 0;
    if (x == std::string::npos || !parseWholeNumber(std::string_view(s).substr(0, x), 16, 8192, a) ||
        !parseWholeNumber(std::string_view(s).substr(x + 1), 16, 8192, b))
        return false;
    w = int(a);
    h = int(b);
    return true;
}

// The scene a player meets first: the splash screen once the front end has one, else the
// sandbox house.
std::string startScene(const PlayOptions& o) {
    // A scene named outright wins over a level; the level then only sets the preference.
    if (!o.scene.empty()) return o.scene;
    // A level asked for is a level to play, not a choice the front end would ask for again.
    if (o.level > 0) return "GamePlay";
    // With an error code `exists` does not throw: a folder that cannot be read counts as having no
    // splash screen.
    std::error_code ec;
    if (fs::exists(fs::path(contentRoot()) / "scenes" / "Splash.json", ec)) return "Splash";
    return "Sandbox";
}

// Relative to the base folder handed to the runner. The windowed run does not use it and builds
// its path from the content root.
std::string scenePath(const std::string& name) { return "content/scenes/" + name + ".json"; }

// Every launch rolls other dice (the level replayed after the last one, the punishment, the
// cat's goals); the seed it prints plays them again with --seed. Scenario files that name a
// seed keep theirs.
void seedTheDice(const PlayOptions& o) {
    // Tests whether a seed was given, not its value, so --seed 0 is a seed like the others.
    const uint32_t seed = o.seed ? *o.seed : Random::entropySeed();
    Random::seed(seed);
    // The generator is seeded for code that draws from it directly, and the runner is told too, so
    // that a scenario naming no seed starts from the same number.
    ScenarioRunner::setDefaultSeed(seed);
    std::printf("prankhouse: random seed %u (play --seed %u repeats it)\n", seed, seed);
    // Flushed so that the seed is out before the run starts and can still be read if the run ends
    // badly.
    std::fflush(stdout);
}

int runScenarioFile(const std::string& file) {
    ScenarioRunner runner(std::cout);
    ScenarioResult r = runner.runFile(file);
    // A malformed scenario outranks a failed one: 2 says it could not be run as written, 1 that it
    // ran and something in it failed.
    return r.malformed ? 2 : (r.failed ? 1 : 0);
}

// Headless: a scenario printed as it runs, the runtime demo, or the game from its first screen
// through the front end into the gameplay scene (the sandbox house's story when there is no
// front end).
int playHeadless(const PlayOptions& o) {
    // The order decides what wins: a scenario over the demo, and both over a scene or level given
    // beside them.
    if (!o.scenario.empty()) return runScenarioFile(o.scenario);
    if (o.runtimeDemo) return runScenarioFile(kTools + "demo.json");
    // Nothing particular asked for: play a whole bundled story, the front end's if there is a
    // splash scene, else the sandbox's.
    if (o.scene.empty() && o.level == 0)
        return runScenarioFile(kTools + (startScene(o) == "Splash" ? "chain.json" : "sandbox.json"));
    json sc = {{"scene", scenePath(startScene(o))}, {"fps", 60}};
    // The preference counts from 0 and the option from 1: --level 3 stores 2.
    if (o.level > 0) sc["prefs"] = {{"CurrentLevel", o.level - 1}};
    // A negative `at` means that none was given; the run then lasts 10 s.
    double until = o.at >= 0 ? o.at : 10.0;
    // The second print is what carries the run to `until`; without it the only step would be the
    // one at 0.
    sc["steps"] = json::array({{{"at", 0}, {"do", "print"}, {"probe", "scene.name"}},
                               {{"at", until}, {"do", "print"}, {"probe", "time.time"}}});
    ScenarioRunner runner(std::cout);
    ScenarioResult r = runner.run(sc, PRANKHOUSE_SOURCE_DIR, "play");
    return r.malformed ? 2 : (r.failed ? 1 : 0);
}

#ifdef PRANKHOUSE_HAS_CLIENT

// What the player would see now, written as a PNG; false with `error` set when it cannot be.
bool takeScreenshot(Client& client, World& world, const std::string& file, int width, int height, std::string& error) {
    Picture img = client.capture(world, width, height);
    if (!img.writePng(file)) {
        error = "cannot write " + file;
        return false;
    }
    return true;
}

// The screenshot step, for a scenario that has run its steps up to the moment.
Client* g_shotClient = nullptr;
double g_shotClock = -1;  // the scenario's clock when the picture was taken

const bool g_shotStep = (ScenarioSteps::add("__screenshot", [](StepContext& c) {
                             if (!g_shotClient) {
                                 c.error = "no client to draw with";
                                 return false;
                             }
                             g_shotClock = c.clock ? c.clock() : -1;
                             return takeScreenshot(*g_shotClient, c.world, c.step.value("file", ""), c.step.value("width", 1280),
                                                   c.step.value("height", 720), c.error);
                         }),
                         true);

// Runs the frames a scenario would run up to `at` (the scenario's own steps up to then, or the
// bare scene) and draws the last one.
int screenshot(const PlayOptions& o) {
    json sc;
    std::string base = PRANKHOUSE_SOURCE_DIR;
    if (!o.scenario.empty()) {
        std::string error;
        std::optional<json> doc = loadJsonFile(o.scenario, error);
        if (!doc) {
            std::fprintf(stderr, "prankhouse: %s:%s\n", o.scenario.c_str(), error.c_str());
            return 2;
        }
        sc = std::move(*doc);
        if (!sc.is_object() || !sc.contains("steps") || !sc["steps"].is_array()) {
            std::fprintf(stderr, "prankhouse: %s: not a scenario (no \"steps\")\n", o.scenario.c_str());
            return 2;
        }
        base = fs::path(o.scenario).parent_path().string();
        if (!o.scene.empty()) sc["scene"] = scenePath(o.scene);
    } else {
        sc = {{"scene", scenePath(startScene(o))}, {"fps", 60}, {"steps", json::array()}};
    }
    if (o.level > 0) sc["prefs"]["CurrentLevel"] = o.level - 1;
    // The scenario's steps up to the moment, then the picture.
    const double fps = sc.value("fps", 60.0);
    // The frames run on a screen of the picture's size, so what lays itself out as they run (her
    // view's picture, a tap's target) is where the picture shows it.
    json steps = json::array({{{"at", 0}, {"do", "screen"}, {"size", {o.width, o.height}}}});
    for (auto& s : sc["steps"]) {
        double t = s.contains("frame") && s["frame"].is_number() ? s["frame"].get<double>() / fps : s.value("at", 0.0);
        if (t <= o.at + 1e-9) steps.push_back(s);
    }
    steps.push_back({{"at", o.at}, {"do", "__screenshot"}, {"file", o.screenshot}, {"width", o.width}, {"height", o.height}});
    sc["steps"] = steps;

    WindowOptions wo;
    wo.width = o.width;
    wo.height = o.height;
    wo.hidden = true;
    wo.vsync = false;
    wo.offscreenFallback = true;
    std::string why;
    auto client = Client::open(wo, why);
    if (!client) {
        std::fprintf(stderr, "prankhouse: cannot draw a screenshot: %s\n", why.c_str());
        return 2;
    }
    g_shotClient = client.get();
    // The overlay's casts are written down from the first frame on.
    client->debugView().setEnabled(o.debugView);
    std::ostringstream out;
    ScenarioRunner runner(out);
    // A step still running at the moment (a walk) is stopped there for the picture: it shows the
    // moment it names, not the end of the walk.
    std::string shotError;
    runner.setFrameHook([&](World& w, double clock) {
        if (clock + 1e-9 < o.at) return true;
        g_shotClock = clock;
        if (!takeScreenshot(*client, w, o.screenshot, o.width, o.height, shotError))
            out << "error: " << shotError << "\n";
        return false;
    });
    ScenarioResult r = runner.run(sc, base, o.scenario.empty() ? "screenshot" : displayPath(o.scenario));
    g_shotClient = nullptr;
    if (!shotError.empty()) r.malformed = true;
    if (r.malformed || r.failed) {
        // What went wrong, without the run's own chatter.
        std::istringstream lines(out.str());
        for (std::string line; std::getline(lines, line);)
            if (line.find(" FAIL ") != std::string::npos || line.rfind("error:", 0) == 0) std::fprintf(stderr, "%s\n", line.c_str());
        return r.malformed ? 2 : 1;
    }
    std::printf("screenshot %s: %d x %d at %.2f s\n", o.screenshot.c_str(), o.width, o.height, g_shotClock);
    return 0;
}

// The window a player plays in, the debug view as asked; none (with `why`) without a display.
std::unique_ptr<Client> openPlayerWindow(const PlayOptions& o, std::string& why) {
    WindowOptions wo;
    wo.width = o.width;
    wo.height = o.height;
    wo.fullscreen = o.fullscreen;
    wo.requireDisplay = true;
    auto client = Client::open(wo, why);
    if (!client) return nullptr;
    App::setHeadless(false);
    client->debugView().setEnabled(o.debugView);
    return client;
}

// A scenario played in the window: the frames it runs are drawn as they go, at its own rate, so
// a bot's run can be watched. Closing the window stops it. -1 (with `why`) when no window opens.
int playScenarioWindowed(const PlayOptions& o, std::string& why) {
    auto client = openPlayerWindow(o, why);
    if (!client) return -1;
    ScenarioRunner runner(std::cout);
    double last = 0;
    runner.setFrameHook([&](World& w, double clock) {
        const double frame = clock - last;
        last = clock;
        return client->present(w, frame);
    });
    ScenarioResult r = runner.runFile(o.scenario);
    if (r.stopped) std::printf("prankhouse: the window was closed at t=%.3f; the scenario stopped there\n", last);
    return r.malformed ? 2 : (r.failed ? 1 : 0);
}

int playWindowed(const PlayOptions& o, std::string& why) {
    auto client = openPlayerWindow(o, why);
    if (!client) return -1;
    browser::startInPage();
    if (o.level > 0) Prefs::setInt("CurrentLevel", o.level - 1);
    auto world = std::make_unique<World>();
    std::vector<std::string> errors;
    std::string path = (fs::path(contentRoot()) / "scenes" / (startScene(o) + ".json")).string();
    if (!SceneLoader::loadNow(*world, path, errors)) {
        for (auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
        return 2;
    }
    Log::info("window: ", client->window().description());
    // In a page run() hands the frames to the browser and unwinds this stack, destructors and
    // all: there the window and the world it plays are the page's for as long as it is open.
    Client& window = *client;
    World& played = *world;
    if (browser::inBrowser()) {
        (void)client.release();
        (void)world.release();
    }
    return window.run(played);
}

#endif

}  // namespace

// The digits are counted before they are read, so no number is too long for the check.
bool parseWholeNumber(std::string_view s, long lo, long hi, long& out) {
    if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string_view::npos) return false;
    long n = 0;
    for (char c : s) n = n * 10 + (c - '0');
    if (n < lo || n > hi) return false;
    out = n;
    return true;
}

bool parsePlayOptions(const std::vector<std::string>& args, PlayOptions& o, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") o.headless = true;
        else if (a == "--runtime-demo") o.runtimeDemo = o.headless = true;
        else if (a == "--fullscreen") o.fullscreen = true;
        else if (a == "--debug-view") o.debugView = true;
        else if (a == "--scenario") {
            if (!value(o.scenario)) return false;
        } else if (a == "--scene") {
            if (!value(o.scene)) return false;
            if (o.scene.empty() || o.scene.find_first_of("/\\.") != std::string::npos) {
                error = "--scene takes a scene name (\"GamePlay\"), not a path";
                return false;
            }
        } else if (a == "--level") {
            if (!value(v)) return false;
            long n = 0;
            if (!parseWholeNumber(v, 1, 10, n)) {
                error = "--level takes a level number from 1 to 10";
                return false;
            }
            o.level = int(n);
        } else if (a == "--at") {
            if (!value(v)) return false;
            char* end = nullptr;
            o.at = std::strtod(v.c_str(), &end);
            if (*end || !(o.at >= 0) || o.at > 36000) {
                error = "--at takes a number of seconds";
                return false;
            }
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return false;
        } else if (a == "--seed") {
            if (!value(v)) return false;
            if (v.empty() || v.size() > 10 || v.find_first_not_of("0123456789") != std::string::npos ||
                std::stoull(v) > 0xFFFFFFFFull) {
                error = "--seed takes a whole number from 0 to 4294967295";
                return false;
            }
            o.seed = uint32_t(std::stoull(v));
        } else if (a == "--size") {
            if (!value(v)) return false;
            if (!parseSize(v, o.width, o.height)) {
                error = "--size takes WIDTHxHEIGHT, each 16 to 8192 pixels";
                return false;
            }
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    if (!o.screenshot.empty() && o.at < 0) o.at = 0;
    return true;
}

int play(const PlayOptions& o) {
    if (!o.scenario.empty()) {
        std::error_code ec;
        if (!fs::is_regular_file(o.scenario, ec)) {
            std::fprintf(stderr, "prankhouse play: --scenario %s: no such file\n", printable(o.scenario).c_str());
            return 2;
        }
    }
    seedTheDice(o);
    ScenarioRunner::installCrashTrail();
#ifdef PRANKHOUSE_HAS_CLIENT
    if (!o.screenshot.empty()) return screenshot(o);
    if (!o.headless) {
        std::string why;
        int status = o.scenario.empty() ? playWindowed(o, why) : playScenarioWindowed(o, why);
        if (status >= 0) return status;
        if (browser::inBrowser()) {
            // A page has no terminal to play headless in: the player reads why.
            browser::showMessage(("The game cannot draw here: " + why).c_str());
            return 2;
        }
        std::printf("prankhouse: no window (%s); playing headless\n", why.c_str());
        std::fflush(stdout);
    }
#else
    if (!o.screenshot.empty()) {
        std::fprintf(stderr, "prankhouse: this build has no window client; it cannot draw screenshots\n");
        return 2;
    }
    if (!o.headless) std::printf("prankhouse: this build has no window client; playing headless\n");
#endif
    return playHeadless(o);
}

}  // namespace ph
