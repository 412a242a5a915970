// A throw-away content folder for tests that load assets by path.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Settings.h"

namespace ph::testing {

class TempContent {
public:
    TempContent() : m_saved(contentRoot()) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "ph-content-XXXXXX").string();
        m_dir = mkdtemp(tmpl.data());
        setContentRoot(m_dir);
    }
    ~TempContent() {
        setContentRoot(m_saved);
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    TempContent(const TempContent&) = delete;
    TempContent& operator=(const TempContent&) = delete;

    // Writes `doc` to content-relative `path` and returns the path.
    std::string write(const std::string& path, const nlohmann::json& doc) {
        auto full = std::filesystem::path(m_dir) / path;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full) << doc.dump(2);
        return path;
    }
    const std::string& dir() const { return m_dir; }

private:
    std::string m_saved;
    std::string m_dir;
};

}  // namespace ph::testing
