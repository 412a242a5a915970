// The runner's own probes (time, scene, an object's transform and flags) and steps (print,
// expect, call, set, teleport), registered in the same tables as every module's.
#include <cmath>

#include "platform/content/SceneManager.h"
#include "platform/core/Core.h"
#include "platform/core/Probes.h"
#include "platform/scenario/Runner.h"
#include "platform/scenario/Targets.h"

namespace ph {

namespace {

using nlohmann::json;

// Vectors become plain three-number arrays, so "equals" compares them component by component and
// "near" measures them as points.
json vec(Vec3 v) { return json::array({v.x, v.y, v.z}); }

// An empty array counts as not numeric. So "near" with [] on both sides has no distance and fails,
// instead of passing with distance 0.
bool allNumbers(const json& a) {
    if (!a.is_array() || a.empty()) return false;
    for (auto& e : a)
        if (!e.is_number()) return false;
    return true;
}

// ---- Probes ----------------------------------------------------------------------------------

void addProbes() {
    Probes::addGlobal("time.scale", [](World& w, std::string_view) -> ProbeResult { return float(w.time().timeScale); });
    Probes::addGlobal("time.time", [](World& w, std::string_view) -> ProbeResult { return w.time().time; });
    Probes::addGlobal("time.frame", [](World& w, std::string_view) -> ProbeResult { return w.time().frameCount; });
    Probes::addGlobal("time.delta", [](World& w, std::string_view) -> ProbeResult { return w.time().deltaTime; });
    Probes::addGlobal("scene.name", [](World& w, std::string_view) -> ProbeResult { return w.activeScene().name(); });
    // A world without a SceneManager reads -1 here, so the probe still has a value and does not
    // turn into an error.
    Probes::addGlobal("scene.loadMs", [](World& w, std::string_view) -> ProbeResult {
        auto* m = w.findSystem<SceneManager>();
        return m ? m->lastLoadMs() : -1.0;
    });

    // "active" is the object's own switch; "activeInHierarchy" also depends on the parents. An
    // object switched on under a parent that is switched off reads true for the first and false
    // for the second.
    Probes::addObject("active", [](GameObject& o) -> ProbeResult { return o.activeSelf(); });
    Probes::addObject("activeInHierarchy", [](GameObject& o) -> ProbeResult { return o.activeInHierarchy(); });
    Probes::addObject("position", [](GameObject& o) -> ProbeResult { return vec(o.transform().position()); });
    Probes::addObject("localPosition", [](GameObject& o) -> ProbeResult { return vec(o.transform().localPosition()); });
    Probes::addObject("rotation", [](GameObject& o) -> ProbeResult { return vec(o.transform().eulerAngles()); });
    Probes::addObject("localRotation", [](GameObject& o) -> ProbeResult { return vec(o.transform().localEulerAngles()); });
    // This is the local scale: unlike position and rotation, it has no world-space counterpart
    // among these probes.
    Probes::addObject("scale", [](GameObject& o) -> ProbeResult { return vec(o.transform().localScale()); });
    Probes::addObject("forward", [](GameObject& o) -> ProbeResult { return vec(o.transform().forward()); });
    Probes::addObject("childCount", [](GameObject& o) -> ProbeResult { return o.transform().childCount(); });
    // A root object gives null, which a scenario can check with "equals": "none" (see sameValue).
    Probes::addObject("parent", [](GameObject& o) -> ProbeResult {
        return o.transform().parent() ? json(o.transform().parent()->gameObject().name()) : json(nullptr);
    });
    Probes::addObject("name", [](GameObject& o) -> ProbeResult { return o.name(); });
    Probes::addObject("tag", [](GameObject& o) -> ProbeResult { return o.tag(); });
    Probes::addObject("layer", [](GameObject& o) -> ProbeResult { return o.layer(); });
}

// ---- Checking a probe ------------------------------------------------------------------------

bool sameValue(const json& got, const json& want) {
    // "none" in a scenario stands for null. It also still matches a probe whose value is the text
    // "none", through the string comparison below.
    if (want.is_string() && want.get<std::string>() == "none" && got.is_null()) return true;
    // Numbers match within 0.0001, whether written as integers or decimals: 0.50005 equals 0.5,
    // 0.5002 does not. The factor 1.0001 leaves room for rounding when the difference is meant to
    // be exactly 0.0001.
    if (got.is_number() && want.is_number()) return std::fabs(got.get<double>() - want.get<double>()) <= 1.0001e-4;
    if (got.is_boolean() && want.is_boolean()) return got.get<bool>() == want.get<bool>();
    if (got.is_string() && want.is_string()) return got.get<std::string>() == want.get<std::string>();
    // Arrays need the same length and are compared through this same function, so the tolerance
    // applies to each component on its own, not to the distance between two points.
    if (got.is_array() && want.is_array()) {
        if (got.size() != want.size()) return false;
        for (size_t i = 0; i < got.size(); ++i)
            if (!sameValue(got[i], want[i])) return false;
        return true;
    }
    // What is left is compared exactly: objects, null with null, and values of different types,
    // which are unequal. Numbers inside an object get no tolerance.
    return got == want;
}

// For arrays this is the straight-line distance, not the largest difference of a component: [0, 0,
// 0] and [3, 0, 4] are 5 apart. Values of different shapes have no distance, and expectStep counts
// that as a failed check.
std::optional<double> distanceBetween(const json& a, const json& b) {
    if (a.is_number() && b.is_number()) return std::fabs(a.get<double>() - b.get<double>());
    if (allNumbers(a) && allNumbers(b) && a.size() == b.size()) {
        double s = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            double d = a[i].get<double>() - b[i].get<double>();
            s += d * d;
        }
        return std::sqrt(s);
    }
    return std::nullopt;
}

// Text is searched for a substring; an array is searched for one element that sameValue accepts,
// so numbers in it match with the tolerance. Any other kind of value contains nothing.
bool containsValue(const json& got, const json& want) {
    if (got.is_string() && want.is_string()) return got.get<std::string>().find(want.get<std::string>()) != std::string::npos;
    if (got.is_array()) {
        for (auto& e : got)
            if (sameValue(e, want)) return true;
    }
    return false;
}

// ---- Steps -----------------------------------------------------------------------------------

std::string need(const json& s, const char* key) {
    return s.contains(key) ? std::string() : "missing \"" + std::string(key) + "\"";
}
// A missing key and a value of the wrong type give the same message. The contains test has to come
// first, because reading an absent key of a const json object is not allowed.
std::string needString(const json& s, const char* key) {
    return s.contains(key) && s[key].is_string() ? std::string() : "expected \"" + std::string(key) + "\": a string";
}

// The check functions return an empty string when the step is well formed. The step functions
// further down read their keys without testing them again, so what they read must be checked here.
std::string checkProbeStep(const json& s) { return needString(s, "probe"); }

std::string checkExpect(const json& s) {
    if (std::string e = needString(s, "probe"); !e.empty()) return e;
    // Each contains gives 0 or 1, so the sum counts the comparisons named. With none there is
    // nothing to check; with two, expectStep would use the first it tests for and ignore the
    // other.
    int n = s.contains("equals") + s.contains("near") + s.contains("contains");
    if (n != 1) return "expected exactly one of \"equals\", \"near\" or \"contains\"";
    if (s.contains("near") && (!s.contains("tol") || !s["tol"].is_number())) return "\"near\" needs \"tol\": a number";
    return {};
}

std::string checkCall(const json& s) {
    std::string e;
    if (!(e = needString(s, "target")).empty() || !(e = needString(s, "method")).empty()) return e;
    if (s.contains("args") && !s["args"].is_array()) return "\"args\" must be an array";
    return {};
}

std::string checkSet(const json& s) {
    std::string e;
    // "value" only has to be present, and null counts as present. Whether it suits the field is
    // known only once the component is found, so writeField decides that in setStep.
    if (!(e = needString(s, "target")).empty() || !(e = needString(s, "field")).empty() || !(e = need(s, "value")).empty()) return e;
    return {};
}

std::string checkTeleport(const json& s) {
    if (std::string e = needString(s, "target"); !e.empty()) return e;
    // The exact size matters: teleportStep indexes elements 0 to 2 of both arrays without looking
    // at their length.
    if (!s.contains("position") || !allNumbers(s["position"]) || s["position"].size() != 3)
        return "expected \"position\": [x, y, z]";
    if (s.contains("rotation") && (!allNumbers(s["rotation"]) || s["rotation"].size() != 3))
        return "expected \"rotation\": [x, y, z] in degrees";
    return {};
}

// Shared by print and expect. On nullopt ctx.error holds the reason, and the caller passes the
// failure on by returning false.
std::optional<json> probeOf(StepContext& ctx) {
    std::string probe = ctx.step["probe"].get<std::string>();
    if (!ctx.run) {
        ctx.error = "probes need a scenario run";
        return std::nullopt;
    }
    return ctx.run->probe(probe, ctx.error);
}

bool printStep(StepContext& ctx) {
    std::optional<json> v = probeOf(ctx);
    if (!v) return false;
    ctx.run->print(ctx.step["probe"].get<std::string>() + " = " + ScenarioRunner::format(*v));
    return true;
}

// The return value says whether the check could be made, not whether it passed. A mismatch goes to
// report() as a failed result and the step still returns true; only a probe that cannot be read
// returns false.
bool expectStep(StepContext& ctx) {
    std::optional<json> v = probeOf(ctx);
    if (!v) return false;
    const json& s = ctx.step;
    bool ok;
    std::string expected;
    if (s.contains("equals")) {
        ok = sameValue(*v, s["equals"]);
        expected = ScenarioRunner::format(s["equals"]);
    } else if (s.contains("near")) {
        auto d = distanceBetween(*v, s["near"]);
        // A missing distance (different shapes) fails here. The 1e-9 keeps a value lying right on
        // the limit from failing through rounding, as when 0.3 is expected near 0.2 within 0.1.
        ok = d && *d <= s["tol"].get<double>() + 1e-9;
        expected = "near " + ScenarioRunner::format(s["near"]) + " within " + ScenarioRunner::format(s["tol"]);
    } else {
        ok = containsValue(*v, s["contains"]);
        expected = "contains " + ScenarioRunner::format(s["contains"]);
    }
    std::string line = s["probe"].get<std::string>() + " = " + ScenarioRunner::format(*v);
    ctx.run->report(ok, ok ? line : line + " (expected " + expected + ")");
    return true;
}

// Success does not mean that comp is set: a target without "/Type" names just the object. Steps
// that need a component must test for it themselves.
bool target(StepContext& ctx, GameObject*& obj, Component*& comp) {
    return resolveTarget(ctx.world, ctx.step["target"].get<std::string>(), obj, comp, ctx.error);
}

bool teleportStep(StepContext& ctx) {
    GameObject* obj;
    Component* comp;
    if (!target(ctx, obj, comp)) return false;
    const json& s = ctx.step;
    // A place no float holds cannot be reached: the step fails rather than leave the object
    // where it was without a word.
    auto fits = [](const json& v) { return fitsFloat(v[0]) && fitsFloat(v[1]) && fitsFloat(v[2]); };
    // Both arrays are tested before anything is changed, so a rotation out of range does not leave
    // the object moved but not turned.
    if (!fits(s["position"]) || (s.contains("rotation") && !fits(s["rotation"]))) {
        ctx.error = "cannot teleport " + obj->name() + " to " + jsonPreview(s["position"]) +
                    (s.contains("rotation") ? " turned " + jsonPreview(s["rotation"]) : std::string()) +
                    ": a number is beyond a float's range (-3.4e38..3.4e38)";
        return false;
    }
    Vec3 p{s["position"][0].get<float>(), s["position"][1].get<float>(), s["position"][2].get<float>()};
    obj->transform().setPosition(p);
    // The position is read back because a child's world position passes through its parent's
    // transform, which may be unable to reproduce it, for instance with a scale of zero. The
    // allowed error grows with the distance from the origin, as float precision gets coarser
    // there: about 0.001 near the origin, 0.1 at a length of 99.
    if (!obj->transform().position().isFinite() || (obj->transform().position() - p).length() > 1e-3f * (1 + p.length())) {
        ctx.error = "cannot teleport " + obj->name() + " to " + ScenarioRunner::format(s["position"]) +
                    ": its parent's pose leaves no finite place for it";
        return false;
    }
    if (s.contains("rotation"))
        obj->transform().setRotation(
            Quat::euler(s["rotation"][0].get<float>(), s["rotation"][1].get<float>(), s["rotation"][2].get<float>()));
    return true;
}

bool setStep(StepContext& ctx) {
    GameObject* obj;
    Component* comp;
    if (!target(ctx, obj, comp)) return false;
    if (!comp) {
        ctx.error = "target needs a component: " + ctx.step["target"].get<std::string>() + "/Type";
        return false;
    }
    // rc points to refs, so refs has to stay alive until writeField has returned. It lets the
    // value name scene objects as "#id".
    SceneRefs refs(ctx.world);
    ReadContext rc{&refs};
    ctx.error = writeField(*comp, ctx.step["field"].get<std::string>(), ctx.step["value"], rc);
    return ctx.error.empty();
}

// The overload whose parameters the arguments fit; integers pick an int overload first.
const OpInfo* chooseOverload(const std::vector<const OpInfo*>& ops, const json& args) {
    // The first pass turns down a float parameter for an integer argument when another overload of
    // the same length has an int there: given f(float) and f(int), the argument 2 picks f(int)
    // whatever their order. The second pass drops that preference, so the float overload still
    // gets its turn when the int one fails on another argument. Within a pass the first fit wins.
    for (int pass = 0; pass < 2; ++pass)
        for (const OpInfo* o : ops) {
            if (o->params.size() != args.size()) continue;
            bool fits = true;
            for (size_t a = 0; a < args.size() && fits; ++a) {
                fits = jsonFitsParam(args[a], o->params[a]);
                if (pass == 0 && o->params[a].kind == ValueKind::Float && args[a].is_number_integer()) {
                    bool intOverload = false;
                    for (const OpInfo* other : ops)
                        if (other != o && other->params.size() == args.size() && other->params[a].kind == ValueKind::Int)
                            intOverload = true;
                    if (intOverload) fits = false;
                }
            }
            if (fits) return o;
        }
    return nullptr;
}

bool callStep(StepContext& ctx) {
    GameObject* obj;
    Component* comp;
    if (!target(ctx, obj, comp)) return false;
    const json& s = ctx.step;
    json args = s.value("args", json::array());
    std::string method = s["method"].get<std::string>();
    // Only a target without "/Type" gets this built-in operation. With a component named,
    // setActive is looked up among that component's own operations like any other method.
    if (!comp && method == "setActive") {
        // The object itself: switch it on or off, as scene content can.
        if (args.size() != 1 || !args[0].is_boolean()) {
            ctx.error = "setActive takes one boolean";
            return false;
        }
        obj->setActive(args[0].get<bool>());
        return true;
    }
    if (!comp) {
        ctx.error = "target needs a component: " + s["target"].get<std::string>() + "/Type";
        return false;
    }
    // A component without type information yields an empty list, which ends in the "no operation"
    // message below.
    auto ops = comp->typeInfo() ? comp->typeInfo()->findOps(method) : std::vector<const OpInfo*>{};
    const OpInfo* chosen = chooseOverload(ops, args);
    if (!chosen) {
        std::string sigs;
        for (const OpInfo* o : ops) sigs += (sigs.empty() ? "" : ", ") + o->signature();
        std::string range;
        // Stops at the first argument with a range problem. That message comes before the list of
        // signatures, since a number out of range is a more exact reason than "no overload".
        for (size_t a = 0; a < args.size() && range.empty(); ++a) range = argRangeProblem(args[a], ops, a);
        ctx.error = ops.empty()       ? "no operation " + method + " on " + comp->typeName()
                    : !range.empty() ? method + ": " + range
                                     : "no overload of " + method + " takes " + jsonPreview(args) + "; there is " + sigs;
        return false;
    }
    SceneRefs refs(ctx.world);
    std::vector<Value> values;
    // The result is dereferenced directly: chooseOverload picked this overload only after
    // jsonFitsParam had accepted each argument for its parameter.
    for (size_t a = 0; a < args.size(); ++a) values.push_back(*jsonToArg(args[a], chosen->params[a], &refs));
    chosen->call(*comp, values);
    return true;
}

// The constant exists for its initializer, which fills the tables during static initialization, so
// no code has to call a setup function. Each step is registered with the check that guards the
// keys it reads.
const bool registered = [] {
    addProbes();
    ScenarioSteps::add("print", printStep, checkProbeStep);
    ScenarioSteps::add("expect", expectStep, checkExpect);
    ScenarioSteps::add("call", callStep, checkCall);
    ScenarioSteps::add("set", setStep, checkSet);
    ScenarioSteps::add("teleport", teleportStep, checkTeleport);
    return true;
}();

}  // namespace

}  // namespace ph
