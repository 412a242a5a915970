// File helpers and the fixture of the store tests.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/prefs/Prefs.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempContent.h"

namespace ph::test {

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Every store test starts in its own folder and leaves the store in memory, so nothing a test
// does reaches the next one or the real data folder.
class PrefsFileTest : public ::testing::Test {
protected:
    void SetUp() override { Prefs::useMemoryBackend(); }
    void TearDown() override { Prefs::useMemoryBackend(); }
    void open() { Prefs::useFileBackend(dir.path()); }
    std::string prefsPath() const { return dir.file("prefs.json"); }

    TempFolder dir;
    LogCapture log;
};

}  // namespace ph::test
