// An unlocked door must stay unlocked when the program starts again: two runs of the program
// on one data folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/Program.h"
#include "tests/support/TempContent.h"

using ph::test::runProgram;

TEST(DoorRestart, TheStoreroomUnlockedInOneRunOpensWithoutItsKeyInTheNext) {
    ph::test::TempFolder folder("door-restart");
    const std::string& dir = folder.path();
    const std::string fixtures = std::string(PRANKHOUSE_SOURCE_DIR) + "/tests/fixtures/interaction/";
    const std::string env = "PRANKHOUSE_DATA_DIR='" + dir + "'";

    std::string first, second;
    EXPECT_EQ(runProgram("run " + fixtures + "locked_door_first_run.json", first, env), 0) << first;
    EXPECT_NE(first.find(" 0 failed"), std::string::npos) << first;
    // The door's own key is all the run stored.
    std::ifstream in(dir + "/prefs.json");
    nlohmann::json stored = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(stored.is_object()) << first;
    EXPECT_EQ(stored["values"], nlohmann::json::parse(R"({"Door3": {"int": 1}})"));

    EXPECT_EQ(runProgram("run " + fixtures + "locked_door_second_run.json", second, env), 0) << second;
    EXPECT_NE(second.find("7 passed, 0 failed"), std::string::npos) << second;
}
