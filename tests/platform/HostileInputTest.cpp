// What a careless or hostile modder, player or level designer can feed the program: each class
// of input that used to crash it, hang it or pass unnoticed, with what it gets now.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <functional>
#include <sstream>

#include "platform/anim/AnimatorController.h"
#include "platform/audio/AudioClip.h"
#include "platform/content/Assets.h"
#include "platform/content/SceneLoader.h"
#include "platform/core/Core.h"
#include "platform/scenario/Runner.h"
#include "platform/ui/Sprite.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Program.h"
#include "tests/support/TempContent.h"

using namespace ph;
using nlohmann::json;

namespace {

const json kEmptyScene = {{"scene", "S"}, {"objects", json::array()}};

std::string runScenario(const json& sc, ScenarioResult& r) {
    std::ostringstream out;
    ScenarioRunner runner(out);
    r = runner.run(sc, ".", "test.json");
    return out.str();
}

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (auto& l : lines) s += l + "\n";
    return s;
}

// The errors of a scene document, as `prankhouse check` would give them.
std::string sceneErrors(const json& objects) {
    std::vector<std::string> errors;
    auto doc = std::make_shared<json>(json{{"scene", "S"}, {"objects", objects}});
    SceneLoader::prepare(doc, "s.json", errors);
    return joined(errors);
}

}  // namespace

// A step far in the future, in seconds or in frames, would tick for ever: the longest a scenario
// runs is 24 hours of its clock, and anything past it is refused before a frame runs.
TEST(HostileInput, NoScenarioRunsPastADayOfGameTime) {
    struct Case { json step; const char* error; };
    const Case cases[] = {
        {{{"at", 1e9}, {"do", "print"}, {"probe", "time.time"}}, "step 0 (print): \"at\": expected at most 86400 s (24 h"},
        {{{"at", 1e300}, {"do", "print"}, {"probe", "time.time"}}, "got 1e+300"},
        {{{"at", 86400.5}, {"do", "print"}, {"probe", "time.time"}}, "expected at most 86400 s"},
        {{{"frame", INT64_MAX}, {"do", "print"}, {"probe", "time.time"}}, "\"frame\": expected at most 5184000 (24 h at 60 fps"},
        {{{"frame", UINT64_MAX}, {"do", "print"}, {"probe", "time.time"}}, "got 18446744073709551615"},
        {{{"frame", 5184001}, {"do", "print"}, {"probe", "time.time"}}, "\"frame\": expected at most 5184000"},
        {{{"frame", -1}, {"do", "print"}, {"probe", "time.time"}}, "\"frame\": expected a whole number >= 0, got -1"},
    };
    for (const Case& c : cases) {
        ScenarioResult r;
        auto started = std::chrono::steady_clock::now();
        std::string out = runScenario({{"scene", kEmptyScene}, {"steps", json::array({c.step})}}, r);
        EXPECT_TRUE(r.malformed) << c.step.dump();
        EXPECT_NE(out.find(c.error), std::string::npos) << c.step.dump() << " gave: " << out;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << c.step.dump();
    }
}

// Every key of a scenario is checked for its kind like a content field: the scenario is
// malformed (exit status 2) with what was expected, never an uncaught exception.
TEST(HostileInput, AScenarioKeyOfTheWrongKindIsMalformedNeverACrash) {
    struct Case { const char* key; json value; const char* error; };
    const Case cases[] = {
        {"fps", "fast", "\"fps\": expected a number of frames per second from 1 to 10000, got \"fast\""},
        {"fps", nullptr, "\"fps\": expected a number of frames per second from 1 to 10000, got null"},
        {"fps", 0, "got 0"},
        {"fps", 1e300, "got 1e+300"},
        {"seed", -1, "\"seed\": expected a whole number from 0 to 4294967295, got -1"},
        {"seed", 4294967296.0, "\"seed\": expected a whole number from 0 to 4294967295"},
        {"seed", "x", "got \"x\""},
        {"description", 5, "\"description\": expected a string, got 5"},
        {"scene", 5, "\"scene\": expected a scene file or an inline scene object, got 5"},
        {"scenes", json::array({1}), "\"scenes\": expected an object of scene names to files"},
        {"scenes", {{"GamePlay", 3}}, "\"scenes\"/GamePlay: expected a file path, got 3"},
        {"prefs", json::array(), "\"prefs\": expected an object, got []"},
        {"steps", {{{"at", "soon"}, {"do", "print"}, {"probe", "x"}}}, "step 0 (print): \"at\": expected a number of seconds >= 0, got \"soon\""},
        {"steps", {{{"at", 0}, {"do", 7}}}, "step 0 (?): expected \"do\": a step kind"},
        {"steps", {{{"at", 0}, {"do", "print"}, {"probe", 7}}}, "step 0 (print): expected \"probe\": a string"},
        {"steps", {{{"at", 0}, {"do", "teleport"}, {"target", "#a"}, {"position", {1, "x", 3}}}}, "expected \"position\": [x, y, z]"},
    };
    for (const Case& c : cases) {
        json sc = {{"scene", kEmptyScene}, {"steps", json::array()}};
        sc[c.key] = c.value;
        ScenarioResult r;
        std::string out = runScenario(sc, r);
        EXPECT_TRUE(r.malformed) << c.key << " = " << c.value.dump();
        EXPECT_EQ(out.rfind("error: test.json: ", 0), 0u) << c.key << " = " << c.value.dump() << " gave: " << out;
        EXPECT_NE(out.find(c.error), std::string::npos) << c.key << " = " << c.value.dump() << " gave: " << out;
    }
    // The program says so with status 2.
    test::TempFolder dir;
    std::string path = dir.file("fast.json");
    std::ofstream(path) << R"({"scene": {"scene": "S", "objects": []}, "fps": "fast", "steps": []})";
    std::string out;
    EXPECT_EQ(test::runProgram("run " + path, out), 2) << out;
    EXPECT_NE(out.find("\"fps\": expected a number"), std::string::npos) << out;
}

// Prefabs multiply: eight files of ten instances each would be a hundred million objects. The
// scene is refused once it passes 100,000, naming the prefab whose copy crossed the limit.
TEST(HostileInput, APrefabThatFansOutIsRefusedNamingThePrefab) {
    test::TempContent dir;
    dir.write("prefabs/p8.json", {{"object", {{"name", "Leaf"}}}});
    for (int level = 7; level >= 1; --level) {
        json children = json::array();
        for (int i = 0; i < 10; ++i) children.push_back({{"prefab", "prefabs/p" + std::to_string(level + 1) + ".json"}});
        dir.write("prefabs/p" + std::to_string(level) + ".json", {{"object", {{"name", "Fan"}, {"children", children}}}});
    }
    struct Case { const char* name; json objects; const char* error; };
    const Case cases[] = {
        {"eight files of ten", {{{"prefab", "prefabs/p1.json"}}}, "the scene would build more than 100000 objects (prefab prefabs/p"},
        {"many instances of a modest prefab",
         json::array({{{"prefab", "prefabs/p5.json"}}, {{"prefab", "prefabs/p6.json"}}}),  // 1111 + 111: fine
         nullptr},
        {"a scene file of plain objects", json(std::vector<json>(100001, json::object())),
         "s.json:/objects/100000: the scene would build more than 100000 objects"},
    };
    for (const Case& c : cases) {
        auto started = std::chrono::steady_clock::now();
        std::string errors = sceneErrors(c.objects);
        if (!c.error) {
            EXPECT_EQ(errors, "") << c.name;
        } else {
            EXPECT_NE(errors.find(c.error), std::string::npos) << c.name << ": " << errors.substr(0, 500);
            EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << c.name << ": said once: " << errors.substr(0, 500);
        }
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10)) << c.name;
    }
    // The prefab named is where the limit was crossed, at the instance that placed it.
    std::string errors = sceneErrors({{{"prefab", "prefabs/p1.json"}}});
    EXPECT_NE(errors.find(".json:/object/children/"), std::string::npos) << errors;
}

// A named pipe (or a device, or a folder) where a file is expected would block in open for
// ever: only regular files are opened, and the error says what was found instead.
TEST(HostileInput, OnlyRegularFilesAreOpened) {
    test::TempContent dir;
    for (const char* name : {"prefabs/pipe.json", "scenes/pipe.json", "controllers/pipe.json", "sprites/pipe.png",
                             "sounds/pipe.wav", "pipe_scenario.json"}) {
        dir.writeText(name, "");
        std::string full = dir.dir() + "/" + name;
        std::filesystem::remove(full);
        ASSERT_EQ(mkfifo(full.c_str(), 0644), 0) << name;
    }
    std::filesystem::create_directories(dir.dir() + "/scenes/folder.json");
    struct Case { const char* name; std::function<std::string()> errorOf; const char* error; };
    const Case cases[] = {
        {"a prefab", [] { return sceneErrors({{{"prefab", "prefabs/pipe.json"}}}); }, "prefabs/pipe.json"},
        {"a scene",
         [&] {
             std::vector<std::string> e;
             SceneLoader::prepare(dir.dir() + "/scenes/pipe.json", e);
             return joined(e);
         },
         "scenes/pipe.json:/: a named pipe, not a regular file"},
        {"a scene that is a folder",
         [&] {
             std::vector<std::string> e;
             SceneLoader::prepare(dir.dir() + "/scenes/folder.json", e);
             return joined(e);
         },
         "scenes/folder.json:/: a folder, not a file"},
        {"a scenario",
         [&] {
             std::ostringstream out;
             ScenarioRunner(out).runFile(dir.dir() + "/pipe_scenario.json");
             return out.str();
         },
         "pipe_scenario.json:/: a named pipe, not a regular file"},
        {"a controller",
         [] {
             std::string e;
             AssetCache::load<AnimatorController>("controllers/pipe.json", &e);
             return e;
         },
         "a named pipe, not a regular file"},
        {"a sprite",
         [] {
             std::string e;
             AssetCache::load<Sprite>("sprites/pipe.png", &e);
             return e;
         },
         "a named pipe, not a regular file"},
        {"a sound",
         [] {
             std::string e;
             AssetCache::load<AudioClip>("sounds/pipe.wav", &e);
             return e;
         },
         "a named pipe, not a regular file"},
    };
    for (const Case& c : cases) {
        std::string error = c.errorOf();
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
}

// A number that does not fit its field's type is refused when the file loads, with the file, the
// pointer and the range, rather than wrapping into INT_MIN or turning into infinity.
TEST(HostileInput, NumbersOutsideTheirFieldsTypeAreRefusedAtLoad) {
    auto on = [](json component) {
        return json::array({{{"id", "a"}, {"components", {component, {{"type", "ActivityManager"}}, {{"type", "Slider"}}}}}});
    };
    struct Case { const char* name; json objects; const char* error; };
    const Case cases[] = {
        {"an int argument in an event list",
         on({{"type", "Button"},
             {"onClick", {{{"target", "#a"}, {"component", "ActivityManager"}, {"call", "NexActivityUnlock"}, {"arg", 1e30}}}}}),
         "s.json:/objects/0/components/0/onClick/0/arg: ActivityManager.NexActivityUnlock: the argument 1e+30 does not fit an int "
         "(-2147483648..2147483647)"},
        {"a float argument in an event list",
         on({{"type", "Button"}, {"onClick", {{{"target", "#a"}, {"component", "Slider"}, {"call", "setValue"}, {"arg", 1e300}}}}}),
         "onClick/0"},
        {"an int field", on({{"type", "Text"}, {"fontSize", 3e9}}), "s.json:/objects/0/components/0/fontSize: expected a 32-bit whole number"},
        {"a float field", on({{"type", "Camera"}, {"fov", 1e39}}), "s.json:/objects/0/components/0/fov: expected a finite number within a float's range"},
        {"an enum value", on({{"type", "Camera"}, {"clearFlags", 1e30}}), "s.json:/objects/0/components/0/clearFlags: expected one of"},
        {"a layer mask", on({{"type", "Camera"}, {"cullingMask", 1e30}}),
         "s.json:/objects/0/components/0/cullingMask: expected a layer mask of 32 bits (-2147483648..4294967295)"},
        {"a layer in a mask", on({{"type", "Camera"}, {"cullingMask", {1e30}}}), "cullingMask/0: expected a layer name"},
        {"a collider size", on({{"type", "BoxCollider"}, {"size", {1e300, 1, 1}}}), "s.json:/objects/0/components/0/size: expected an array of 3 positive numbers"},
        {"a sphere radius", on({{"type", "SphereCollider"}, {"radius", 1e39}}), "s.json:/objects/0/components/0/radius: expected a positive number"},
        {"a mass", on({{"type", "Rigidbody"}, {"mass", 1e300}}), "s.json:/objects/0/components/0/mass: expected a positive number, got 1e+300"},
        {"a position", json::array({{{"position", {0, 3.5e38, 0}}}}), "s.json:/objects/0/position: expected an array of 3 numbers"},
    };
    for (const Case& c : cases) {
        std::string errors = sceneErrors(c.objects);
        EXPECT_NE(errors.find(c.error), std::string::npos) << c.name << ": " << errors;
    }
    // The edges of the types still load.
    EXPECT_EQ(sceneErrors(on({{"type", "Camera"}, {"cullingMask", 4294967295.0}, {"fov", 3.4e38}})), "");
    EXPECT_EQ(sceneErrors(on({{"type", "Text"}, {"fontSize", -2147483648.0}})), "");
    EXPECT_EQ(sceneErrors(on({{"type", "Camera"}, {"cullingMask", -1}})), "");
}

// At run time a pose that is not finite is refused with a warning naming the object, and a
// scenario step that cannot apply fails as a step instead of doing nothing without a word.
TEST(HostileInput, APoseThatIsNotFiniteIsRefusedAndAStepThatCannotApplyFails) {
    World world;
    GameObject& box = world.createObject("Crate");
    test::LogCapture log;
    box.transform().setPosition({1, 2, 3});
    box.transform().setPosition({NAN, 0, 0});
    box.transform().setRotation(Quat{INFINITY, 0, 0, 1});
    box.transform().translate({3e38f, 0, 0});
    box.transform().translate({3e38f, 0, 0});
    EXPECT_EQ(box.transform().position(), (Vec3{1 + 3e38f, 2, 3}));
    EXPECT_EQ(log.count("Crate: refused a position that is not a finite number"), 1) << "said once per object";

    json scene = {{"scene", "S"}, {"objects", {{{"id", "a"}, {"name", "A"}, {"components", {{{"type", "ActivityManager"}}}}}}}};
    struct Case { json step; const char* error; };
    const Case cases[] = {
        {{{"at", 0}, {"do", "teleport"}, {"target", "#a"}, {"position", {1e300, 0, 0}}}, "cannot teleport A to [1e+300,0,0]"},
        {{{"at", 0}, {"do", "teleport"}, {"target", "#a"}, {"position", {0, 0, 0}}, {"rotation", {0, -1e39, 0}}}, "turned [0,-1e+39,0]"},
        {{{"at", 0}, {"do", "call"}, {"target", "#a/ActivityManager"}, {"method", "NexActivityUnlock"}, {"args", {1e30}}},
         "NexActivityUnlock: the argument 1e+30 does not fit an int"},
    };
    for (const Case& c : cases) {
        ScenarioResult r;
        std::string out = runScenario({{"scene", scene}, {"steps", {c.step, {{"at", 0}, {"do", "print"}, {"probe", "#a.position"}}}}}, r);
        EXPECT_EQ(r.failed, 1) << c.step.dump() << " gave: " << out;
        EXPECT_NE(out.find(c.error), std::string::npos) << c.step.dump() << " gave: " << out;
        EXPECT_NE(out.find("print #a.position = (0, 0, 0)"), std::string::npos) << "the object stays where it was: " << out;
    }
}

// What used to pass without a word: a folder `prankhouse check` could not read (it stopped there
// and exited 0), and control bytes from content that reached the terminal as they were.
TEST(HostileInput, CheckReadsEveryFolderAndNoControlByteReachesTheTerminal) {
    test::TempFolder dir;
    std::ofstream(dir.file("good.json")) << R"({"scene": "S", "objects": []})";
    // A folder whose path is longer than any the system opens, so it cannot be read even by
    // root; it is made (and removed) from inside, one level at a time.
    const std::string part(200, 'd');
    const int levels = 25;
    const std::filesystem::path cwd = std::filesystem::current_path();
    auto walkDown = [&](int n) {
        ASSERT_EQ(::chdir(dir.path().c_str()), 0);
        for (int i = 0; i < n; ++i) ASSERT_EQ(::chdir(part.c_str()), 0);
    };
    walkDown(0);
    for (int i = 0; i < levels; ++i) {
        ASSERT_EQ(::mkdir(part.c_str(), 0755), 0);
        ASSERT_EQ(::chdir(part.c_str()), 0);
    }
    std::ofstream("lost.json") << R"({"scene": "S", "objects": [{"nmae": "A"}]})";
    std::filesystem::current_path(cwd);
    struct Cleanup {
        std::function<void()> f;
        ~Cleanup() { f(); }
    } cleanup{[&] {
        walkDown(levels);
        ::unlink("lost.json");
        for (int i = 0; i < levels; ++i) {
            ASSERT_EQ(::chdir(".."), 0);
            ::rmdir(part.c_str());
        }
        std::filesystem::current_path(cwd);
    }};

    struct Case { const char* name; std::string args; int status; std::vector<std::string> says; };
    test::TempFolder other;
    std::ofstream(other.file("esc.json")) << "{\"scene\": \"S\", \"objects\": [{\"components\": [{\"type\": \"\\u001b[2J\\u0007\\u009b\"}]}]}";
    std::ofstream(other.file("esc_scenario.json"))
        << "{\"scene\": {\"scene\": \"S\", \"objects\": [{\"id\": \"a\", \"name\": \"A\\u001b[31m\"}]},"
           " \"steps\": [{\"at\": 0, \"do\": \"print\", \"probe\": \"#a.name\"}]}";
    const Case cases[] = {
        {"a folder it cannot read", "check " + dir.path(), 2, {"cannot be read (File name too long)", "checked 1 file(s): 1 error(s)"}},
        {"control bytes in an error line", "check " + other.file("esc.json"), 2,
         {"unknown component type \"\\x1b[2J\\x07\\xc2\\x9b\""}},
        {"control bytes in a printed value", "run " + other.file("esc_scenario.json"), 0, {"print #a.name = A\\x1b[31m"}},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(test::runProgram(c.args, out), c.status) << c.name << ": " << out;
        for (auto& s : c.says) EXPECT_NE(out.find(s), std::string::npos) << c.name << ": " << out;
        EXPECT_EQ(out.find('\x1b'), std::string::npos) << c.name;
        EXPECT_EQ(out.find('\x07'), std::string::npos) << c.name;
    }
}
