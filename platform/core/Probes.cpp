/*
 * Keeps three ordered tables, for global probes, object probes and step kinds, each a
 * function-local static built on first use, so code registering during static initialisation finds
 * its table ready whatever the order. Registering goes through operator[], so a name given twice
 * keeps the later entry. Lookups hand out pointers into map nodes, which stay valid while further
 * names are added.
 */
#include "platform/core/Probes.h"

#include <map>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

namespace ph {

namespace {
struct StepKind {
    ScenarioSteps::StepFn run;
    ScenarioSteps::CheckFn check;
};
std::map<std::string, Probes::GlobalFn, std::less<>>& globals() {
    static std::map<std::string, Probes::GlobalFn, std::less<>> m;
    return m;
}
std::map<std::string, Probes::ObjectFn, std::less<>>& objects() {
    static std::map<std::string, Probes::ObjectFn, std::less<>> m;
    return m;
}
std::map<std::string, StepKind, std::less<>>& steps() {
    static std::map<std::string, StepKind, std::less<>> m;
    return m;
}
const StepKind* findStep(std::string_view kind) {
    auto& s = steps();
    auto it = s.find(kind);
    return it == s.end() ? nullptr : &it->second;
}
}  // namespace

std::string scenarioName(const GameObject& o) {
    if (const Scene* s = o.scene())
        if (std::string id = s->idOf(o); !id.empty()) return "#" + id;
    return o.transform().path();
}

void Probes::addGlobal(std::string name, GlobalFn fn) { globals()[std::move(name)] = std::move(fn); }
void Probes::addObject(std::string key, ObjectFn fn) { objects()[std::move(key)] = std::move(fn); }

// An exact name wins and leaves the argument empty. Otherwise the text is cut after its first
// colon: "prefs.int:a:b" looks up "prefs.int:" and passes "a:b". argOut views the caller's text,
// so it must not outlive it, and it is left untouched when null is returned.
const Probes::GlobalFn* Probes::findGlobal(std::string_view probe, std::string_view& argOut) {
    auto& g = globals();
    if (auto it = g.find(probe); it != g.end()) {
        argOut = {};
        return &it->second;
    }
    size_t colon = probe.find(':');
    if (colon != std::string_view::npos) {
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

void ScenarioSteps::add(std::string kind, StepFn fn, CheckFn check) {
    steps()[std::move(kind)] = StepKind{std::move(fn), std::move(check)};
}

const ScenarioSteps::StepFn* ScenarioSteps::find(std::string_view kind) {
    const StepKind* k = findStep(kind);
    return k ? &k->run : nullptr;
}

// Null means either an unknown kind or one added without a check; find tells the two apart.
const ScenarioSteps::CheckFn* ScenarioSteps::findCheck(std::string_view kind) {
    const StepKind* k = findStep(kind);
    return k && k->check ? &k->check : nullptr;
}

}  // namespace ph
