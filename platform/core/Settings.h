// Project settings: layers, tags, physics defaults and the named settings other modules read
// (ad networks, links, application identifier). Loaded from content/settings/project.json.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace ph {

class ProjectSettings {
public:
    static ProjectSettings& get();

    // Loads a settings file; returns the errors (file:pointer: message), empty on success.
    // On error nothing changes.
    std::vector<std::string> load(const std::string& path);
    std::vector<std::string> loadJson(const nlohmann::json& j, const std::string& file, bool apply = true);
    // Loads content/settings/project.json once, if it exists (errors are logged).
    void ensureLoaded();
    void reset();

    // -1 when no layer has that name.
    int layerIndex(std::string_view name) const;
    const std::string& layerName(int index) const;
    bool hasTag(std::string_view tag) const;
    const std::vector<std::string>& tags() const { return m_tags; }

    // Whole sections for modules that own them ("physics", "ads", "links", "app", "navigation").
    const nlohmann::json& section(std::string_view name) const;
    const std::string& path() const { return m_path; }

    // Modules validate the sections they own ("navigation"): a check appends errors
    // "file:/section/key: message"; loadJson runs it whenever the section is present.
    using SectionCheck = std::function<void(const nlohmann::json& section, const std::string& file,
                                            std::vector<std::string>& errors)>;
    static void addSectionCheck(std::string section, SectionCheck check);

private:
    ProjectSettings() { reset(); }
    std::array<std::string, 32> m_layers;
    std::vector<std::string> m_tags;
    nlohmann::json m_raw = nlohmann::json::object();
    std::string m_path;
    bool m_tried = false;
};

// The folder that content paths are relative to: $PRANKHOUSE_CONTENT, else the source tree's
// content/ folder, else ./content.
const std::string& contentRoot();
void setContentRoot(std::string root);

}  // namespace ph
