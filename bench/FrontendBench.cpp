// From a tap on a level button to the first frame of the loaded gameplay scene, against
// nlohmann-json parsing the files that scene is made of. The level screen's 2 s on its loading
// screen are game time: frames here run back to back, so what is measured is the work beyond
// that wait (the frames while waiting, reading and building the scene, its first frame).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/BenchReport.h"
#include "bench/BudgetRunner.h"
#include "frontend/LevelSelection.h"
#include "platform/content/SceneLoader.h"
#include "platform/content/SceneManager.h"
#include "platform/core/Core.h"
#include "platform/core/Settings.h"
#include "platform/prefs/Prefs.h"

using namespace ph;
namespace fs = std::filesystem;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The scene file and every prefab it instances, directly or through other prefabs.
void collectFiles(const std::string& path, std::set<std::string>& files) {
    if (!files.insert(path).second) return;
    std::vector<const nlohmann::json*> stack;
    nlohmann::json doc = nlohmann::json::parse(readFile(path), nullptr, false);
    stack.push_back(&doc);
    while (!stack.empty()) {
        const nlohmann::json* j = stack.back();
        stack.pop_back();
        if (j->is_object()) {
            if (auto p = j->find("prefab"); p != j->end() && p->is_string())
                collectFiles(contentRoot() + "/" + p->get<std::string>(), files);
            for (auto& [k, v] : j->items()) stack.push_back(&v);
        } else if (j->is_array()) {
            for (auto& v : *j) stack.push_back(&v);
        }
    }
}

double parseFiles(const std::set<std::string>& files) {
    auto t0 = bench::Clock::now();
    size_t n = 0;
    for (auto& f : files) n += nlohmann::json::parse(readFile(f)).size();
    if (n == 0) std::printf("(nothing parsed)\n");
    return bench::msSince(t0);
}

// One tap: the level screen with the ads' boot object alive, as the player reaches it.
double tapToFirstFrame() {
    World w;
    std::vector<std::string> errors;
    SceneManager::get().loadNow("Splash", errors);
    w.tick(1.0 / 60);
    SceneManager::get().loadNow("LevelSelection", errors);
    w.tick(1.0 / 60);
    LevelSelection* screen = w.findObjectOfType<LevelSelection>();
    if (!screen) {
        std::printf("no level screen: %s\n", errors.empty() ? "" : errors[0].c_str());
        return 0;
    }
    auto t0 = bench::Clock::now();
    screen->PlayLevel(0);
    while (w.activeScene().name() != "GamePlay") w.tick(1.0 / 60);
    w.tick(1.0 / 60);  // the first frame of the gameplay scene
    return bench::msSince(t0);
}

}  // namespace

int main() {
    Prefs::useMemoryBackend();
    CaptureSink log;
    ScopedLogSink guard(log);
    std::set<std::string> files;
    collectFiles(contentRoot() + "/scenes/GamePlay.json", files);
    double parse = 1e300, tap = 1e300;
    for (int round = 0; round < 5; ++round) {
        parse = std::min(parse, parseFiles(files));
        tap = std::min(tap, tapToFirstFrame());
    }
    for (auto& l : log.lines())
        if (l.level == LogLevel::Error) std::printf("error while loading: %s\n", l.text.c_str());
    bench::reportRatio("tap on a level to the first gameplay frame vs parsing its files", tap, parse, 15.0, "ms");
    bench::reportBudget("tap on a level to the first gameplay frame, beyond the 2 s wait", tap, "ms", 150.0);
    return 0;
}
