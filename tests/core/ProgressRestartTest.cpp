// Progress must survive the program ending: two runs of the program share one data folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

int runProgram(const std::string& env, const std::string& args, std::string& output) {
    std::string cmd = env + " " + std::string(PRANKHOUSE_BIN) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
    int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(ProgressRestart, AWonLevelAndItsCashAreThereWhenTheProgramStartsAgain) {
    std::string dir = (std::filesystem::temp_directory_path() / "flow-restart-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(dir.data()));
    const std::string fixtures = std::string(PRANKHOUSE_SOURCE_DIR) + "/tests/fixtures/core/";
    const std::string env = "PRANKHOUSE_DATA_DIR='" + dir + "'";

    std::string first, second;
    EXPECT_EQ(runProgram(env, "run " + fixtures + "persist_first_run.json", first), 0) << first;
    EXPECT_NE(first.find("0 failed"), std::string::npos) << first;
    EXPECT_TRUE(std::filesystem::exists(dir + "/prefs.json"));

    EXPECT_EQ(runProgram(env, "run " + fixtures + "persist_second_run.json", second), 0) << second;
    EXPECT_NE(second.find("6 passed, 0 failed"), std::string::npos) << second;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
