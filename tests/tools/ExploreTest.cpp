// The explorer's rules (the scenario step "watch") and its runs, through the program as a level
// designer or the test suite uses them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/Program.h"

using ph::test::runProgram;
using nlohmann::json;

namespace {

// Runs a scenario of the game's own scene with the rules watched from the first frame.
std::string watched(int level, const json& steps, int& status) {
    // The stored level counts from zero, so level 2 is written as 1. At 30 fps a step at 16 s
    // falls on frame 480.
    json sc = {{"scene", "content/scenes/GamePlay.json"},
               {"prefs", {{"CurrentLevel", level - 1}, {"UnlockedLevel", level - 1}, {"CurrentCharacter", 0}}},
               {"fps", 30},
               {"steps", json::array({{{"frame", 0}, {"do", "watch"}}})}};
    // The caller's steps follow the watch step, because the rules check nothing until that step
    // hands them the run.
    for (auto& s : steps) sc["steps"].push_back(s);
    // The process id keeps test processes running side by side from overwriting each other's
    // scenario.
    const std::string file =
        (std::filesystem::temp_directory_path() / ("ph-watch-" + std::to_string(getpid()) + ".json")).string();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the program reads it.
    std::ofstream(file) << sc.dump();
    std::string out;
    status = runProgram("run " + file, out, "cd " + std::string(PRANKHOUSE_SOURCE_DIR) + " &&");
    std::filesystem::remove(file);
    return out;
}

}  // namespace

TEST(Explore, EachRuleFailsOnceWithALineThatSaysWhatAndWhere) {
    // Level 1 with the boy: the opening ends and he has the controls from 16 s on.
    struct Case { int level; const char* steps; const char* failure; };
    // Each failing case breaks one rule on purpose, and its closing print keeps the run going long
    // enough for the rule to notice. With both speeds zero from 16 s, standing still is reported
    // only after more than 30 s, so that case runs to 60 s. The expected texts stop before values
    // that depend on the frame or the scene.
    const Case cases[] = {
        // A level played quietly for a minute breaks nothing.
        {1, R"([{"at": 60, "do": "print", "probe": "time.time"}])", nullptr},
        {1, R"([{"at": 16, "do": "call", "target": "#dreda/EnemySightNew", "method": "SetSpecificIndex", "args": [99]},
                {"at": 17, "do": "print", "probe": "time.time"}])",
         "FAIL watch no error: an error was logged"},
        {1, R"([{"at": 16, "do": "teleport", "target": "#boy", "position": [500, 0.1, 500]},
                {"at": 17, "do": "print", "probe": "time.time"}])",
         "FAIL watch in bounds: #boy left the level at (500.00, "},
        {2, R"([{"at": 16, "do": "teleport", "target": "#l2Hammer", "position": [0, -20, 0]},
                {"at": 17, "do": "print", "probe": "time.time"}])",
         "FAIL watch nothing falls: #l2Hammer fell below the floor: at (0.00, "},
        {1, R"([{"at": 16, "do": "set", "target": "#dreda/EnemySightNew", "field": "state", "value": "ATTACK"},
                {"at": 16.5, "do": "call", "target": "#completePanel", "method": "setActive", "args": [true]},
                {"at": 17, "do": "print", "probe": "time.time"}])",
         "FAIL watch one outcome: the level was won at game time "},
        {1, R"([{"at": 16, "do": "set", "target": "#dreda/EnemySightNew", "field": "patrolSpeed", "value": 0},
                {"at": 16, "do": "set", "target": "#dreda/EnemySightNew", "field": "chaseSpeed", "value": 0},
                {"at": 60, "do": "print", "probe": "time.time"}])",
         "FAIL watch she moves: she has stood still at ("},
    };
    for (const Case& c : cases) {
        int status = 0;
        std::string out = watched(c.level, json::parse(c.steps), status);
        // Keeps the text before the first colon, such as "FAIL watch in bounds", so a repeat is
        // recognised even if its position or time differs.
        const std::string rules = c.failure ? std::string(c.failure).substr(0, std::string(c.failure).find(':')) : "";
        if (!c.failure) {
            EXPECT_EQ(status, 0) << out;
            EXPECT_EQ(out.find("FAIL"), std::string::npos) << out;
            continue;
        }
        EXPECT_EQ(status, 1) << c.steps << ":\n" << out;
        size_t at = out.find(c.failure);
        // Must stop the test here: with npos, the at + 1 below would wrap to 0 and search from the
        // start.
        ASSERT_NE(at, std::string::npos) << c.steps << ":\n" << out;
        // Once, not at every frame after.
        EXPECT_EQ(out.find(rules + ":", at + 1), std::string::npos) << c.steps << ":\n" << out;
    }
}

TEST(Explore, ASeedPlaysTheSameRunEachTimeAndBadOptionsAreRefused) {
    std::string first, second;
    // Seed 5 fixes the player: 5 % 2 = 1 picks the girl, and 5 % 3 = 2, not 0, picks the route
    // with detours.
    const std::string args = "explore --level 2 --seeds 1 --first-seed 5 --seconds 60 --out " +
                             (std::filesystem::temp_directory_path() / ("ph-explore-" + std::to_string(getpid()))).string();
    const std::string cd = "cd " + std::string(PRANKHOUSE_SOURCE_DIR) + " &&";
    // Both runs share one output folder, so a replay path printed after a broken rule would match
    // too. The exit status is not compared, only the text.
    runProgram(args, first, cd);
    runProgram(args, second, cd);
    EXPECT_NE(first.find("explore: level 2 seed 5 (girl, the route with detours): "), std::string::npos) << first;
    EXPECT_EQ(first, second);
    // A level above 10, a count below 1, a word for a number and an unknown option each take a
    // different refusal in the option parser.
    for (const char* bad : {"explore --level 11", "explore --seeds 0", "explore --seconds soon", "explore --frobnicate"}) {
        std::string out;
        EXPECT_EQ(runProgram(bad, out), 2) << bad << ":\n" << out;
        EXPECT_NE(out.find("prankhouse explore: "), std::string::npos) << bad << ":\n" << out;
    }
}
