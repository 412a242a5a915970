// Throw-away folders: a fresh one per test, removed afterwards, and a content folder made of one
// for tests that load assets, scenes and prefabs by path.
#pragma once

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Settings.h"

namespace ph::test {

class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "ph-test") {
        std::string t = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (!mkdtemp(t.data())) throw std::runtime_error("mkdtemp failed");
        m_path = t;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }
    // The names in the folder, sorted.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (auto& e : std::filesystem::directory_iterator(m_path)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    std::string m_path;
};

// A temporary folder that is the content root while it lives.
class TempContent {
public:
    TempContent() : m_saved(contentRoot()) { setContentRoot(m_folder.path()); }
    ~TempContent() { setContentRoot(m_saved); }
    TempContent(const TempContent&) = delete;
    TempContent& operator=(const TempContent&) = delete;

    // Writes `doc` to content-relative `path` and returns the path.
    std::string write(const std::string& path, const nlohmann::json& doc) {
        std::ofstream(prepare(path)) << doc.dump(2);
        return path;
    }
    // Writes `text` as it stands to content-relative `path` and returns the file's full path.
    std::string writeText(const std::string& path, const std::string& text) {
        std::filesystem::path full = prepare(path);
        std::ofstream(full, std::ios::binary) << text;
        return full.string();
    }
    const std::string& dir() const { return m_folder.path(); }

private:
    std::filesystem::path prepare(const std::string& path) const {
        auto full = std::filesystem::path(m_folder.path()) / path;
        std::filesystem::create_directories(full.parent_path());
        return full;
    }

    TempFolder m_folder{"ph-content"};
    std::string m_saved;
};

}  // namespace ph::test
