/*
 * Keeps three tables from name to function, for global probes, object probes and step kinds;
 * adding a name again replaces its earlier function.
 */
#include "platform/scenario/Probes.h"

#include <map>

namespace ph {

namespace {
// Built on first call, so static initializers in other files, like the one adding walk and look,
// can register in any order.
std::map<std::string, Probes::GlobalFn, std::less<>>& globals() {
    static std::map<std::string, Probes::GlobalFn, std::less<>> m;
    return m;
}
std::map<std::string, Probes::ObjectFn, std::less<>>& objects() {
    static std::map<std::string, Probes::ObjectFn, std::less<>> m;
    return m;
}
std::map<std::string, ScenarioSteps::StepFn, std::less<>>& steps() {
    static std::map<std::string, ScenarioSteps::StepFn, std::less<>> m;
    return m;
}
}  // namespace

void Probes::addGlobal(std::string name, GlobalFn fn) { globals()[std::move(name)] = std::move(fn); }
void Probes::addObject(std::string key, ObjectFn fn) { objects()[std::move(key)] = std::move(fn); }

const Probes::GlobalFn* Probes::findGlobal(std::string_view probe, std::string_view& argOut) {
    auto& g = globals();
    if (auto it = g.find(probe); it != g.end()) {
        argOut = {};
        return &it->second;
    }
    size_t colon = probe.find(':');
    if (colon != std::string_view::npos) {
        // The key keeps its colon: "prefs.int:KEY" finds "prefs.int:" and yields "KEY". Later
        // colons stay in the argument, which points into the caller's text and must not outlive
        // it.
        if (auto it = g.find(probe.substr(0, colon + 1)); it != g.end()) {
            argOut = probe.substr(colon + 1);
            return &it->second;
        }
    }
    return nullptr;
}

const Probes::ObjectFn* Probes::findObject(std::string_view key) {
    auto& o = objects();
    auto it = o.find(key);
    return it == o.end() ? nullptr : &it->second;
}

void ScenarioSteps::add(std::string kind, StepFn fn) { steps()[std::move(kind)] = std::move(fn); }

const ScenarioSteps::StepFn* ScenarioSteps::find(std::string_view kind) {
    auto& s = steps();
    auto it = s.find(kind);
    // Map entries never move, so this pointer survives later additions; null means an unknown
    // kind.
    return it == s.end() ? nullptr : &it->second;
}

}  // namespace ph
