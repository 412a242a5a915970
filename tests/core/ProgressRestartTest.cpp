// Progress must survive the program ending: two runs of the program share one data folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/Program.h"
#include "tests/support/TempContent.h"

using ph::test::runProgram;

TEST(ProgressRestart, AWonLevelAndItsCashAreThereWhenTheProgramStartsAgain) {
    ph::test::TempFolder folder("flow-restart");
    const std::string& dir = folder.path();
    const std::string fixtures = std::string(PRANKHOUSE_SOURCE_DIR) + "/tests/fixtures/core/";
    // Both runs get this same folder, so whatever the first leaves in it is what the second starts
    // from.
    const std::string env = "PRANKHOUSE_DATA_DIR='" + dir + "'";

    std::string first, second;
    EXPECT_EQ(runProgram("run " + fixtures + "persist_first_run.json", first, env), 0) << first;
    EXPECT_NE(first.find("0 failed"), std::string::npos) << first;
    EXPECT_TRUE(std::filesystem::exists(dir + "/prefs.json"));

    EXPECT_EQ(runProgram("run " + fixtures + "persist_second_run.json", second, env), 0) << second;
    // The count is pinned here, so adding or dropping a check in persist_second_run.json means
    // changing the 6 too; the first run is only asked for no failures.
    EXPECT_NE(second.find("6 passed, 0 failed"), std::string::npos) << second;
}
