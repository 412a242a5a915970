// What scenario files can probe and do. Modules add their own probes and step kinds here,
// so the runner itself never needs to know about physics, UI or audio.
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

// A step kind beyond the runner's own (call, set, teleport, expect, print).
struct StepContext {
    World& world;
    const nlohmann::json& step;
    // Resolve "#id" / "/Parent/Child" targets, with an optional "/Type" for a component.
    std::function<GameObject*(const std::string&)> object;
    std::function<Component*(const std::string&)> component;
    std::string error;  // set on failure: the runner reports it with the step's index
    // Steps that take time (walk) run frames themselves, one per call, at the scenario's rate;
    // the steps after them then run at their own "at" time or at once if it has passed.
    std::function<void()> runFrame;
    double frameSeconds = 0;
    // Seconds since the scenario began, as "at" counts them.
    std::function<double()> clock;
};

class ScenarioSteps {
public:
    using StepFn = std::function<bool(StepContext&)>;
    static void add(std::string kind, StepFn fn);
    static const StepFn* find(std::string_view kind);
};

}  // namespace ph
