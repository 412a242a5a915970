// A fresh folder per test, removed afterwards, and file helpers for the store tests.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"

namespace ph::test {

class TempFolder {
public:
    TempFolder() {
        std::string t = (std::filesystem::temp_directory_path() / "prefs-test-XXXXXX").string();
        if (!mkdtemp(t.data())) throw std::runtime_error("mkdtemp failed");
        m_path = t;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (auto& e : std::filesystem::directory_iterator(m_path)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
private:
    std::string m_path;
};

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
    CaptureSink log;
    ScopedLogSink logGuard{log};
};

}  // namespace ph::test
