// The whole game path with the program ending in between: the first run plays the game path
// scenario (splash, menus, level 1 won, "next") on a data folder, the second starts the program
// again on it and finds level 2 open on the level screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/Program.h"
#include "tests/support/TempContent.h"

using ph::test::runProgram;

TEST(GamePathRestart, LevelTwoIsOpenWhenTheProgramStartsAgainAfterLevelOneWasWon) {
    ph::test::TempFolder folder("game-path");
    const std::string source = PRANKHOUSE_SOURCE_DIR;
    const std::string env = "PRANKHOUSE_DATA_DIR='" + folder.path() + "'";

    // The game path as it stands, only on the file store.
    std::ifstream in(source + "/tests/scenarios/levels/game_path.json");
    nlohmann::json path = nlohmann::json::parse(in);
    path["steps"].insert(path["steps"].begin(), nlohmann::json::object({{"frame", 0}, {"do", "prefs-file"}}));
    const std::string first = folder.file("first_run.json");
    std::ofstream(first) << path.dump();

    std::string out1, out2;
    EXPECT_EQ(runProgram("run " + first, out1, env), 0) << out1;
    EXPECT_NE(out1.find(" 0 failed"), std::string::npos) << out1;
    EXPECT_TRUE(std::filesystem::exists(folder.file("prefs.json")));

    EXPECT_EQ(runProgram("run " + source + "/tests/fixtures/levels/game_path_second_run.json", out2, env), 0) << out2;
    EXPECT_NE(out2.find(" 0 failed"), std::string::npos) << out2;
}
