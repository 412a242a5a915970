// Runs the `prankhouse` program the tests were built with, as a shell would, and gives its exit
// status (-1 when it did not end normally) and everything it printed.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace ph::test {

// `env` goes before the program ("PRANKHOUSE_DATA_DIR='/tmp/x'"), `args` after it.
inline int runProgram(const std::string& args, std::string& output, const std::string& env = "") {
    std::string cmd = env + " " + std::string(PRANKHOUSE_BIN) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
    int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace ph::test
