/*
 * Holds the project's layer names, tags and raw settings sections in one shared object, and
 * decides which folder content is read from. A load parses the file, checks it on copies together
 * with the checks modules have registered, and replaces the current settings only if there were no
 * errors. Section checks therefore have to be registered before the load they should apply to.
 * Built-in layers and tags are there from construction, and a file adds to them or renames layers.
 */
#include "platform/core/Settings.h"

#include <cstdlib>
#include <filesystem>

#include "platform/core/Json.h"
#include "platform/core/Log.h"

namespace ph {

namespace {
std::vector<std::pair<std::string, ProjectSettings::SectionCheck>>& sectionChecks() {
    // A static inside the function is built on first use, so checks can be registered from static
    // initialisers in other source files, whatever order those run in.
    static std::vector<std::pair<std::string, ProjectSettings::SectionCheck>> c;
    return c;
}
}  // namespace

void ProjectSettings::addSectionCheck(std::string section, SectionCheck check) {
    sectionChecks().emplace_back(std::move(section), std::move(check));
}

ProjectSettings& ProjectSettings::get() {
    static ProjectSettings s;
    return s;
}

// The tried flag is left as it is: once ensureLoaded has run its attempt, a reset keeps the
// built-in values until load is called directly.
void ProjectSettings::reset() {
    static const char* builtin[] = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
    for (auto& l : m_layers) l.clear();
    for (size_t i = 0; i < std::size(builtin); ++i) m_layers[i] = builtin[i];
    m_tags = {"Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player", "GameController"};
    m_raw = nlohmann::json::object();
    m_path.clear();
}

std::vector<std::string> ProjectSettings::load(const std::string& path) {
    std::string error;
    std::optional<nlohmann::json> j = loadJsonFile(path, error);
    if (!j) return {path + ":" + error};
    auto errors = loadJson(*j, path);
    if (errors.empty()) m_path = path;
    return errors;
}

void ProjectSettings::ensureLoaded() {
    if (m_tried || !m_path.empty()) return;
    // Set before the attempt, so a missing or faulty file is looked at and logged once, not on
    // every call.
    m_tried = true;
    std::string p = contentRoot() + "/settings/project.json";
    if (!std::filesystem::exists(p)) return;
    for (auto& e : load(p)) Log::error(e);
}

std::vector<std::string> ProjectSettings::loadJson(const nlohmann::json& j, const std::string& file, bool apply) {
    std::vector<std::string> errors;
    if (!j.is_object()) return {file + ":/: expected an object"};
    // Starting from the current values means that layers and tags the file leaves out keep what
    // they had.
    std::array<std::string, 32> layers = m_layers;
    std::vector<std::string> tags = m_tags;
    if (j.contains("layers")) {
        const auto& l = j["layers"];
        if (!l.is_object()) {
            errors.push_back(file + ":/layers: expected an object of layer number to name");
        } else {
            for (auto& [k, v] : l.items()) {
                char* end = nullptr;
                long idx = std::strtol(k.c_str(), &end, 10);
                // The whole key has to be a number: "8" names layer 8, while "8a" stops at the
                // letter and "40" is out of range, and both are reported.
                if (!end || *end || idx < 0 || idx > 31)
                    errors.push_back(file + ":/layers/" + k + ": expected a layer number 0..31");
                else if (!v.is_string())
                    errors.push_back(file + ":/layers/" + k + ": expected a layer name");
                else
                    layers[size_t(idx)] = v.get<std::string>();
            }
        }
    }
    if (j.contains("tags")) {
        const auto& t = j["tags"];
        if (!t.is_array()) {
            errors.push_back(file + ":/tags: expected an array of tag names");
        } else {
            for (size_t i = 0; i < t.size(); ++i) {
                if (!t[i].is_string()) {
                    errors.push_back(file + ":/tags/" + std::to_string(i) + ": expected a tag name");
                    continue;
                }
                auto name = t[i].get<std::string>();
                if (std::find(tags.begin(), tags.end(), name) == tags.end()) tags.push_back(name);
            }
        }
    }
    // These run even after layer or tag errors, so one load reports all the problems found.
    for (auto& [name, check] : sectionChecks())
        if (j.contains(name)) check(j[name], file, errors);
    if (!errors.empty() || !apply) return errors;
    m_layers = layers;
    m_tags = tags;
    // Unlike layers and tags, the raw sections are replaced as a whole, so a section missing from
    // the new file is gone.
    m_raw = j;
    return {};
}

int ProjectSettings::layerIndex(std::string_view name) const {
    // Unnamed layers are skipped, so an empty name gives -1 and not the first free layer.
    for (size_t i = 0; i < m_layers.size(); ++i)
        if (!m_layers[i].empty() && m_layers[i] == name) return int(i);
    return -1;
}

const std::string& ProjectSettings::layerName(int index) const {
    static const std::string none;
    return index >= 0 && index < 32 ? m_layers[size_t(index)] : none;
}

bool ProjectSettings::hasTag(std::string_view tag) const {
    return std::find(m_tags.begin(), m_tags.end(), tag) != m_tags.end();
}

// A missing section reads as an empty object, so callers need no null check. Don't hold the
// reference across a load or reset, which replaces the data behind it.
const nlohmann::json& ProjectSettings::section(std::string_view name) const {
    static const nlohmann::json empty = nlohmann::json::object();
    auto it = m_raw.find(std::string(name));
    return it == m_raw.end() ? empty : *it;
}

namespace {
std::string& rootStorage() {
    // The default is worked out once, on first use; later changes to the environment variable have
    // no effect, and an empty variable counts as unset.
    static std::string root = [] {
        if (const char* env = std::getenv("PRANKHOUSE_CONTENT"); env && *env) return std::string(env);
#ifdef PRANKHOUSE_SOURCE_DIR
        std::string src = std::string(PRANKHOUSE_SOURCE_DIR) + "/content";
        if (std::filesystem::is_directory(src)) return src;
#endif
        return std::string("content");
    }();
    return root;
}
}  // namespace

const std::string& contentRoot() { return rootStorage(); }
void setContentRoot(std::string root) { rootStorage() = std::move(root); }

}  // namespace ph
