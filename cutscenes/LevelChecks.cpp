// What `prankhouse check` (and every load) refuses in the game's own gameplay scene: all ten
// levels are played in it, picked by the stored level index 0..9, so every by-level array of the
// level flow needs an entry for each of them, the activity chain one activity per level, and
// the cutscene registry one timeline per cutscene value. A short array would only show when
// that level is played, as a level that starts nowhere, with no task text or no opening.
//
// Scenes outside the content folder (test fixtures built around one level or one cutscene)
// are not held to it.
#include <filesystem>
#include <string>

#include "core/ActivityManager.h"
#include "core/GameManager.h"
#include "cutscenes/Cutscene.h"
#include "cutscenes/TimelineManager.h"
#include "platform/content/SceneLoader.h"
#include "platform/content/SceneRules.h"
#include "platform/core/Settings.h"

using namespace ph;
using namespace ph::rules;

namespace {

constexpr int kLevels = 10;  // level indices 0..9
constexpr int kCharacters = 2;

bool insideContent(const std::string& file) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path root = fs::weakly_canonical(contentRoot(), ec);
    if (ec) return false;
    fs::path p = fs::weakly_canonical(file, ec);
    if (ec) return false;
    auto rel = p.lexically_relative(root);
    return !rel.empty() && rel.native().rfind("..", 0) != 0;
}

bool unset(const json& v) { return v.is_null() || (v.is_string() && v.get<std::string>().empty()); }

class Checker {
public:
    Checker(const PreparedScene& scene, std::vector<std::string>& errors) : m_scene(scene), m_errors(errors) {}

    void run() {
        forEachObject(m_scene, [this](const ObjectDesc& o, const std::string& pointer) { visit(o, pointer); });
    }

private:
    void fail(const std::string& pointer, const std::string& what) { m_errors.push_back(m_scene.file + ":" + pointer + ": " + what); }

    void visit(const ObjectDesc& o, const std::string& pointer) {
        for (size_t k = 0; k < o.components.size(); ++k) {
            const ComponentDesc& c = o.components[k];
            const std::string at = pointer + "/components/" + std::to_string(k);
            if (is<GameManager>(c)) {
                entries(c, at, "PlayerPosition", kLevels, "a start point per level");
                entries(c, at, "HexmasterStartingPositions", kLevels, "her start point per level");
                entries(c, at, "HexmasterPositions", kLevels, "her movement points per level");
                entries(c, at, "LevelTasks", kLevels, "a task text per level");
                entries(c, at, "Players", kCharacters, "a character for the boy (0) and the girl (1)");
            }
            if (is<TimelineManager>(c)) entries(c, at, "Custscens", kCutsceneCount, "a timeline per cutscene value");
            if (is<ActivityManager>(c)) activities(c, at);
        }
    }

    void entries(const ComponentDesc& c, const std::string& at, const char* field, int want, const char* what) {
        const FieldValue* f = fieldOf(c, field);
        const std::string here = at + "/" + field;
        const size_t n = f && f->value->is_array() ? f->value->size() : 0;
        if (n != size_t(want)) {
            fail(here, "expected " + std::to_string(want) + " entries (" + what + "), got " + std::to_string(n));
            return;
        }
        for (size_t i = 0; i < n; ++i)
            if (unset((*f->value)[i])) fail(here + "/" + std::to_string(i), std::string("not set (") + what + ")");
    }

    // The activities are the children of one container, child i for level index i.
    void activities(const ComponentDesc& c, const std::string& at) {
        const FieldValue* f = fieldOf(c, "Activities");
        if (!f || !f->value->is_string() || !f->scope) {
            fail(at + "/Activities", "not set: the levels have no activities");
            return;
        }
        const std::string ref = f->value->get<std::string>();
        auto it = ref.size() > 1 && ref[0] == '#' ? f->scope->ids.find(ref.substr(1)) : f->scope->ids.end();
        // A reference below an instance ("#id/Child") is left to the loader's own checks.
        if (it == f->scope->ids.end()) return;
        const size_t n = it->second->children.size();
        if (n != size_t(kLevels))
            fail(at + "/Activities", "expected " + std::to_string(kLevels) + " activities under " + ref +
                                         " (one per level), got " + std::to_string(n));
    }

    const PreparedScene& m_scene;
    std::vector<std::string>& m_errors;
};

const bool g_rule = (SceneLoader::addSceneRule([](const PreparedScene& scene, std::vector<std::string>& errors) {
                         if (scene.name == "GamePlay" && insideContent(scene.file)) Checker(scene, errors).run();
                     }),
                     true);

}  // namespace
