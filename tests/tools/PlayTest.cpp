// `prankhouse play` on a machine that cannot show a window: one line says so and the same frames
// run headless, printed as a scenario.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <utility>

#include "tests/support/Program.h"

using ph::test::runProgram;

namespace {

const std::string kReplay = std::string(PRANKHOUSE_SOURCE_DIR) + "/tests/fixtures/core/replay_after_last_level.json";

// The level that "next" after the last level chose in a run of the replay scenario.
std::string replayedLevel(const std::string& output) {
    std::smatch m;
    static const std::regex line(R"(print prefs\.int:CurrentLevel = (\d+))");
    return std::regex_search(output, m, line) ? m[1].str() : "";
}

}  // namespace

TEST(Play, WithoutADisplayItSaysSoAndPlaysHeadless) {
    // No such video driver at all, and a driver that draws where nobody can see.
    for (const char* driver : {"no-such-driver", "offscreen"}) {
        std::string out;
        int status = runProgram("play", out, std::string("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=") + driver);
        EXPECT_EQ(status, 0) << driver << ":\n" << out;
        size_t note = out.find("playing headless");
        ASSERT_NE(note, std::string::npos) << driver << ":\n" << out;
        // One line, before the run it announces.
        EXPECT_EQ(out.substr(0, note).find("t=0.000"), std::string::npos) << out;
        // From the first screen through the front end into the gameplay scene.
        EXPECT_NE(out.find("print scene.name = Splash"), std::string::npos) << out;
        EXPECT_NE(out.find("print scene.name = GamePlay"), std::string::npos) << out;
        EXPECT_NE(out.find(" passed, 0 failed"), std::string::npos) << out;
    }
}

TEST(Play, HelpPrintsTheUsageAndSucceeds) {
    for (const char* args : {"help", "--help", "-h", "play --help", "play --headless -h", "check --help", "run --help"}) {
        std::string out;
        EXPECT_EQ(runProgram(args, out), 0) << args << ":\n" << out;
        EXPECT_NE(out.find("usage: prankhouse"), std::string::npos) << args << ":\n" << out;
        // What the options do, not only their names.
        EXPECT_NE(out.find("start straight in level N"), std::string::npos) << args << ":\n" << out;
        EXPECT_EQ(out.find("unknown"), std::string::npos) << args << ":\n" << out;
        // Help runs nothing.
        EXPECT_EQ(out.find("t=0.000"), std::string::npos) << args << ":\n" << out;
    }
    // Help goes to stdout, where a pager or grep finds it.
    std::string out;
    FILE* p = popen((std::string(PRANKHOUSE_BIN) + " play --help 2>/dev/null").c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    int status = pclose(p);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_NE(out.find("usage: prankhouse"), std::string::npos) << out;
    // A command it does not know is still a mistake.
    out.clear();
    EXPECT_EQ(runProgram("frobnicate", out), 2);
    EXPECT_NE(out.find("unknown command frobnicate"), std::string::npos) << out;
    EXPECT_NE(out.find("usage: prankhouse"), std::string::npos) << out;
}

TEST(Play, ALevelAloneStartsInThatLevel) {
    std::string out;
    EXPECT_EQ(runProgram("play --headless --level 3 --at 0.5 --seed 1", out), 0) << out;
    EXPECT_NE(out.find("print scene.name = GamePlay"), std::string::npos) << out;
    EXPECT_EQ(out.find("Splash"), std::string::npos) << out;
}

TEST(Play, RefusesOptionsItDoesNotKnow) {
    std::string out;
    EXPECT_EQ(runProgram("play --level 11", out), 2);
    EXPECT_NE(out.find("--level takes a level number from 1 to 10"), std::string::npos) << out;
    out.clear();
    EXPECT_EQ(runProgram("play --scene ../etc/passwd --headless", out), 2);
    EXPECT_NE(out.find("scene name"), std::string::npos) << out;
    out.clear();
    EXPECT_EQ(runProgram("play --size 10x10 --screenshot x.png", out), 2);
    // Numbers are digits alone, read whole: no wrap-around, no blanks, no trailing text.
    struct Case { const char* args; const char* message; };
    const Case cases[] = {
        {"play --size 4294967312x16 --screenshot x.png", "--size takes WIDTHxHEIGHT"},
        {"play --size 640x360x2 --screenshot x.png", "--size takes WIDTHxHEIGHT"},
        {"play --size ' 640x360' --screenshot x.png", "--size takes WIDTHxHEIGHT"},
        {"play --level ' 3' --headless", "--level takes a level number from 1 to 10"},
        {"play --level 3x --headless", "--level takes a level number from 1 to 10"},
        {"play --level +3 --headless", "--level takes a level number from 1 to 10"},
        {"play --scenario /no/such/scenario.json --headless", "--scenario /no/such/scenario.json: no such file"},
        {"play --scenario /no/such/scenario.json", "--scenario /no/such/scenario.json: no such file"},
    };
    for (const Case& c : cases) {
        out.clear();
        EXPECT_EQ(runProgram(c.args, out), 2) << c.args << ":\n" << out;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.args << ":\n" << out;
        EXPECT_EQ(out.find("t=0.000"), std::string::npos) << c.args << " ran:\n" << out;
    }
}

TEST(Play, AScenarioWithoutHeadlessPlaysInTheWindowOrHeadlessWithoutADisplay) {
    // No display here: one line says so, and the scenario itself plays, not the front end.
    std::string out;
    int status = runProgram("play --seed 1 --scenario " + std::string(PRANKHOUSE_SOURCE_DIR) + "/tests/scenarios/runtime/scenario_runner.json",
                            out, "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=no-such-driver");
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("playing headless"), std::string::npos) << out;
    EXPECT_NE(out.find(" passed, 0 failed"), std::string::npos) << out;
    EXPECT_EQ(out.find("scene.name = Splash"), std::string::npos) << out;
}

TEST(Play, ARunThatDiesLeavesEveryLineItReachedAndWhereItDied) {
    // A run into a file, killed while it runs: the lines written so far are in the file, and
    // the last one names the file, the step and the time.
    const std::string dir = std::filesystem::temp_directory_path() / ("ph-crash-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string scenario = dir + "/long.json", log = dir + "/out.txt";
    FILE* f = std::fopen(scenario.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(R"({"scene": {"scene": "S", "objects": [{"name": "A"}]}, "steps": [
        {"at": 0, "do": "print", "probe": "time.time"},
        {"at": 86400, "do": "print", "probe": "time.time"}]})", f);
    std::fclose(f);
    const std::string cmd = "sh -c '" + std::string(PRANKHOUSE_BIN) + " run " + scenario + " > " + log + " 2>/dev/null & p=$!; " +
                            "n=0; while ! grep -q print " + log + " && [ $n -lt 600 ]; do sleep 0.05; n=$((n+1)); done; " +
                            "kill -SEGV $p; wait $p; echo status $?'";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[256];
    std::string shell;
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) shell.append(buf, n);
    pclose(p);
    std::ifstream in(log);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(shell.find("status "), std::string::npos) << shell;
    EXPECT_EQ(shell.find("status 0"), std::string::npos) << shell;
    EXPECT_NE(text.find("t=0.000 print time.time = 0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("crash: signal 11 (SEGV) in " + scenario + ", before step 1 (print), t="), std::string::npos) << text;
    std::filesystem::remove_all(dir);
}

TEST(Play, EachLaunchRollsOtherDiceAndTheSeedItReportsRollsThemAgain) {
    std::set<std::string> levels;
    std::string first;
    for (int i = 0; i < 8; ++i) {
        std::string out;
        ASSERT_EQ(runProgram("play --headless --scenario " + kReplay, out), 0) << out;
        ASSERT_NE(replayedLevel(out), "") << out;
        levels.insert(replayedLevel(out));
        if (i == 0) first = out;
    }
    // Eight launches on the same dice replay one level; eight fair rolls of nine all alike
    // come about once in five million.
    EXPECT_GT(levels.size(), 1u);

    std::smatch m;
    ASSERT_TRUE(std::regex_search(first, m, std::regex(R"(random seed (\d+))"))) << first;
    std::string again;
    ASSERT_EQ(runProgram("play --headless --seed " + m[1].str() + " --scenario " + kReplay, again), 0) << again;
    EXPECT_EQ(replayedLevel(again), replayedLevel(first));
}

TEST(Play, AScenarioThatNamesItsSeedKeepsIt) {
    // The sandbox house names seed 1: whatever the program's dice, it plays the same way.
    const std::string sandbox = std::string(PRANKHOUSE_SOURCE_DIR) + "/tools/prankhouse/sandbox.json";
    auto story = [](const std::string& out) { return out.substr(out.find('\n') + 1); };  // past the seed line
    std::string a, b;
    EXPECT_EQ(runProgram("play --headless --seed 7 --scenario " + sandbox, a), 0) << a;
    EXPECT_EQ(runProgram("play --headless --seed 8 --scenario " + sandbox, b), 0) << b;
    EXPECT_EQ(story(a), story(b));
}

TEST(Play, ASeedThatIsNoWholeNumberIsRefused) {
    const std::string wholeNumber = "--seed takes a whole number from 0 to 4294967295";
    const std::pair<const char*, std::string> cases[] = {
        {"--seed", "--seed needs a value"}, {"--seed -1", wholeNumber}, {"--seed 4294967296", wholeNumber},
        {"--seed 12ab", wholeNumber},       {"--seed ''", wholeNumber},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(args);
        std::string out;
        EXPECT_EQ(runProgram(std::string("play --headless ") + args, out), 2);
        EXPECT_NE(out.find(message), std::string::npos) << out;
    }
}

TEST(Play, RunKeepsOneSeedForScenariosThatNameNone) {
    // Scenario files and tests repeat: the same level on every run.
    std::string a, b;
    ASSERT_EQ(runProgram("run " + kReplay, a), 0) << a;
    ASSERT_EQ(runProgram("run " + kReplay, b), 0) << b;
    EXPECT_NE(replayedLevel(a), "");
    EXPECT_EQ(replayedLevel(a), replayedLevel(b));
}
