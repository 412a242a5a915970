// What scenario files can probe and do. Every module registers its probes and step kinds in
// these tables, at the bottom of the runtime beside the type registry (which holds the probes
// of single component types), so no module includes the scenario runner and the runner knows
// no module. The runner's own steps (print, expect, call, set, teleport) sit in the same table.
//
// Probe names:  "time.scale"            global (exact name)
//               "prefs.int:KEY"         global with an argument (prefix ending in ':')
//               "#id.active"            object key
//               "#id/Type.FIELD"        component: TypeInfo::probe first, then the field
// A probe answers with JSON: booleans, numbers, strings, arrays of numbers for vectors,
// null for an empty reference ("none").
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace ph {

class World;
class GameObject;
class Component;

using ProbeResult = std::optional<nlohmann::json>;

class Probes {
public:
    using GlobalFn = std::function<ProbeResult(World&, std::string_view arg)>;
    using ObjectFn = std::function<ProbeResult(GameObject&)>;

    static void addGlobal(std::string name, GlobalFn fn);
    static void addObject(std::string key, ObjectFn fn);
    static const GlobalFn* findGlobal(std::string_view probe, std::string_view& argOut);
    static const ObjectFn* findObject(std::string_view key);
};

// How a step's message names an object: "#id" when the scene file gave it one, else its path
// from the root ("/Canvas/Panel/Button").
std::string scenarioName(const GameObject& o);

// What a step sees of the scenario run it belongs to. The runner provides it; a test that calls
// a step on its own may leave it out, so steps that need it check for it.
class ScenarioRun {
public:
    virtual ~ScenarioRun() = default;
    // A probe as "expect" reads it ("log.count:TEXT" included); nullopt with `error` set when it
    // names nothing.
    virtual ProbeResult probe(const std::string& probe, std::string& error) = 0;
    // "t=... print <text>".
    virtual void print(const std::string& text) = 0;
    // "t=... ok <text>" or "t=... FAIL <text>", counted as passed or failed.
    virtual void report(bool ok, const std::string& text) = 0;
};

struct StepContext {
    World& world;
    const nlohmann::json& step;
    // Resolve "#id" / "/Parent/Child" targets, with an optional "/Type" for a component.
    std::function<GameObject*(const std::string&)> object;
    std::function<Component*(const std::string&)> component;
    std::string error;  // set on failure: the runner reports it with the step's index
    // Steps that take time (walk) run frames themselves, one per call, at the scenario's rate;
    // the steps after them then run at their own "at" time or at once if it has passed.
    std::function<void()> runFrame{};
    double frameSeconds = 0;
    // Seconds since the scenario began, as "at" counts them.
    std::function<double()> clock{};
    ScenarioRun* run = nullptr;
};

// The longest a scenario runs, in seconds of its own clock: a step later than this (an "at" of
// 1e9, a "frame" of 2^63) would tick for ever, so it is refused before anything runs.
constexpr double kMaxScenarioSeconds = 24 * 3600;

class ScenarioSteps {
public:
    using StepFn = std::function<bool(StepContext&)>;
    // Checks a step's own keys before anything runs: what is wrong with it, or empty.
    using CheckFn = std::function<std::string(const nlohmann::json& step)>;
    static void add(std::string kind, StepFn fn, CheckFn check = nullptr);
    static const StepFn* find(std::string_view kind);
    static const CheckFn* findCheck(std::string_view kind);
};

}  // namespace ph
