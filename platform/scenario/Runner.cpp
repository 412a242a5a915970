#include "platform/scenario/Runner.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "platform/content/SceneLoader.h"
#include "platform/content/SceneManager.h"
#include "platform/core/Core.h"
#include "platform/input/Input.h"
#include "platform/scenario/Probes.h"

namespace ph {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::string formatNumber(double d) {
    if (!std::isfinite(d)) return d > 0 ? "inf" : (d < 0 ? "-inf" : "nan");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", d);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    return s;
}

bool allNumbers(const json& a) {
    if (!a.is_array() || a.empty()) return false;
    for (auto& e : a)
        if (!e.is_number()) return false;
    return true;
}

// ---- Targets ---------------------------------------------------------------------------------

GameObject* findObject(World& w, const std::string& target) {
    if (target.empty()) return nullptr;
    if (target[0] == '#') {
        std::string id = target.substr(1);
        if (GameObject* o = w.activeScene().findById(id)) return o;
        return w.persistentScene().findById(id);
    }
    return w.find(target);
}

Component* componentOf(GameObject& o, const std::string& typeName) {
    const TypeInfo* t = types().find(typeName);
    if (!t) return nullptr;
    return o.getComponent(*t);
}

// "#id", "#id/Type", "/A/B", "/A/B/Type": the object, and the component when a type is named.
bool resolveTarget(World& w, const std::string& target, GameObject*& obj, Component*& comp, std::string& error) {
    obj = nullptr;
    comp = nullptr;
    if (target.empty()) {
        error = "empty target";
        return false;
    }
    std::string objPart = target, typePart;
    if (target[0] == '#') {
        size_t slash = target.find('/');
        if (slash != std::string::npos) {
            objPart = target.substr(0, slash);
            typePart = target.substr(slash + 1);
        }
        obj = findObject(w, objPart);
    } else {
        obj = w.find(target);
        if (!obj) {
            size_t slash = target.rfind('/');
            if (slash != std::string::npos && slash > 0 && types().find(target.substr(slash + 1))) {
                objPart = target.substr(0, slash);
                typePart = target.substr(slash + 1);
                obj = w.find(objPart);
            }
        }
    }
    if (!obj) {
        error = "no object " + objPart;
        return false;
    }
    if (!typePart.empty()) {
        if (!types().find(typePart)) {
            error = "unknown component type " + typePart;
            return false;
        }
        comp = componentOf(*obj, typePart);
        if (!comp) {
            error = objPart + " has no " + typePart;
            return false;
        }
    }
    return true;
}

class SceneRefs final : public RefResolver {
public:
    explicit SceneRefs(World& w) : m_w(w) {}
    GameObject* object(std::string_view id) const override { return findObject(m_w, "#" + std::string(id)); }
private:
    World& m_w;
};

// ---- Built-in probes -------------------------------------------------------------------------

json vec(Vec3 v) { return json::array({v.x, v.y, v.z}); }

std::optional<json> objectProbe(GameObject& o, const std::string& key) {
    if (const Probes::ObjectFn* fn = Probes::findObject(key)) return (*fn)(o);
    if (key == "active") return o.activeSelf();
    if (key == "activeInHierarchy") return o.activeInHierarchy();
    if (key == "position") return vec(o.transform().position());
    if (key == "localPosition") return vec(o.transform().localPosition());
    if (key == "rotation") return vec(o.transform().eulerAngles());
    if (key == "localRotation") return vec(o.transform().localEulerAngles());
    if (key == "scale") return vec(o.transform().localScale());
    if (key == "forward") return vec(o.transform().forward());
    if (key == "childCount") return o.transform().childCount();
    if (key == "parent") return o.transform().parent() ? json(o.transform().parent()->gameObject().name()) : json(nullptr);
    if (key == "name") return o.name();
    if (key == "tag") return o.tag();
    if (key == "layer") return o.layer();
    return std::nullopt;
}

std::optional<json> componentProbe(Component& c, const std::string& key) {
    for (const TypeInfo* t = c.typeInfo(); t; t = t->base)
        if (t->probe)
            if (auto v = t->probe(c, key)) return v;
    if (auto v = readField(c, key)) return v;
    return std::nullopt;
}

}  // namespace

std::optional<json> evaluateProbe(World& w, const std::string& probe, std::string& error) {
    if (probe == "time.scale") return w.time().timeScale;
    if (probe == "time.time") return w.time().time;
    if (probe == "time.frame") return w.time().frameCount;
    if (probe == "time.delta") return w.time().deltaTime;
    if (probe == "scene.name") return w.activeScene().name();
    std::string_view arg;
    if (const Probes::GlobalFn* fn = Probes::findGlobal(probe, arg)) {
        if (auto v = (*fn)(w, arg)) return v;
        error = "probe " + probe + " has no value";
        return std::nullopt;
    }
    if (probe.empty() || (probe[0] != '#' && probe[0] != '/')) {
        error = "unknown probe " + probe;
        return std::nullopt;
    }
    size_t lastSlash = probe.rfind('/');
    size_t from = lastSlash == std::string::npos || lastSlash == 0 ? 1 : lastSlash;
    size_t dot = probe.find('.', from);
    if (dot == std::string::npos) {
        error = "probe " + probe + " names no key (expected TARGET.KEY)";
        return std::nullopt;
    }
    std::string target = probe.substr(0, dot), key = probe.substr(dot + 1);
    GameObject* obj;
    Component* comp;
    if (!resolveTarget(w, target, obj, comp, error)) return std::nullopt;
    std::optional<json> v = comp ? componentProbe(*comp, key) : objectProbe(*obj, key);
    if (!v) error = "unknown probe key " + key + " of " + target;
    return v;
}

std::string ScenarioRunner::format(const json& v) {
    if (v.is_null()) return "none";
    if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
    if (v.is_number()) return formatNumber(v.get<double>());
    if (v.is_string()) return v.get<std::string>();
    if (allNumbers(v) && v.size() <= 4) {
        std::string s = "(";
        for (size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + formatNumber(v[i].get<double>());
        return s + ")";
    }
    if (v.is_array()) {
        std::string s = "[";
        for (size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + format(v[i]);
        return s + "]";
    }
    return v.dump();
}

namespace {

bool sameValue(const json& got, const json& want) {
    if (want.is_string() && want.get<std::string>() == "none" && got.is_null()) return true;
    if (got.is_number() && want.is_number()) return std::fabs(got.get<double>() - want.get<double>()) <= 1.0001e-4;
    if (got.is_boolean() && want.is_boolean()) return got.get<bool>() == want.get<bool>();
    if (got.is_string() && want.is_string()) return got.get<std::string>() == want.get<std::string>();
    if (got.is_array() && want.is_array()) {
        if (got.size() != want.size()) return false;
        for (size_t i = 0; i < got.size(); ++i)
            if (!sameValue(got[i], want[i])) return false;
        return true;
    }
    return got == want;
}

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

bool containsValue(const json& got, const json& want) {
    if (got.is_string() && want.is_string()) return got.get<std::string>().find(want.get<std::string>()) != std::string::npos;
    if (got.is_array()) {
        for (auto& e : got)
            if (sameValue(e, want)) return true;
    }
    return false;
}

const std::vector<std::string> kBuiltinSteps = {"call", "set", "teleport", "expect", "print"};

class LogPrinter final : public LogSink {
public:
    LogPrinter(std::ostream& out, const double& clock) : m_out(out), m_clock(clock) {}
    void write(LogLevel level, std::string_view line) override {
        char t[32];
        std::snprintf(t, sizeof t, "t=%.3f", m_clock);
        m_out << t << " log ";
        if (level >= LogLevel::Warning) m_out << logLevelName(level) << ": ";
        m_out << line << "\n";
        m_capture.write(level, line);
    }
    int count(std::string_view text) const { return m_capture.count(text); }
private:
    std::ostream& m_out;
    const double& m_clock;
    CaptureSink m_capture;
};

std::string stepError(size_t index, const json& step, const std::string& what) {
    std::string kind = step.is_object() && step.contains("do") && step["do"].is_string() ? step["do"].get<std::string>() : "?";
    return "step " + std::to_string(index) + " (" + kind + "): " + what;
}

// Structure of a step, checked before anything runs.
std::string validateStep(const json& s) {
    if (!s.is_object()) return "expected an object";
    if (!s.contains("do") || !s["do"].is_string()) return "expected \"do\": a step kind";
    std::string kind = s["do"].get<std::string>();
    bool builtin = std::find(kBuiltinSteps.begin(), kBuiltinSteps.end(), kind) != kBuiltinSteps.end();
    if (!builtin && !ScenarioSteps::find(kind)) return "unknown step kind \"" + kind + "\"";
    bool hasAt = s.contains("at"), hasFrame = s.contains("frame");
    if (hasAt == hasFrame) return "expected exactly one of \"at\" (seconds) or \"frame\"";
    if (hasAt && (!s["at"].is_number() || !(s["at"].get<double>() >= 0) || !std::isfinite(s["at"].get<double>())))
        return "\"at\" must be a number of seconds >= 0";
    if (hasFrame && (!s["frame"].is_number_integer() || s["frame"].get<int64_t>() < 0))
        return "\"frame\" must be a whole number >= 0";
    auto need = [&](const char* key) { return s.contains(key) ? std::string() : "missing \"" + std::string(key) + "\""; };
    auto needString = [&](const char* key) {
        return s.contains(key) && s[key].is_string() ? std::string() : "expected \"" + std::string(key) + "\": a string";
    };
    std::string e;
    if (kind == "call") {
        if (!(e = needString("target")).empty() || !(e = needString("method")).empty()) return e;
        if (s.contains("args") && !s["args"].is_array()) return "\"args\" must be an array";
    } else if (kind == "set") {
        if (!(e = needString("target")).empty() || !(e = needString("field")).empty() || !(e = need("value")).empty()) return e;
    } else if (kind == "teleport") {
        if (!(e = needString("target")).empty()) return e;
        if (!s.contains("position") || !allNumbers(s["position"]) || s["position"].size() != 3)
            return "expected \"position\": [x, y, z]";
        if (s.contains("rotation") && (!allNumbers(s["rotation"]) || s["rotation"].size() != 3))
            return "expected \"rotation\": [x, y, z] in degrees";
    } else if (kind == "expect") {
        if (!(e = needString("probe")).empty()) return e;
        int n = s.contains("equals") + s.contains("near") + s.contains("contains");
        if (n != 1) return "expected exactly one of \"equals\", \"near\" or \"contains\"";
        if (s.contains("near") && (!s.contains("tol") || !s["tol"].is_number())) return "\"near\" needs \"tol\": a number";
    } else if (kind == "print") {
        if (!(e = needString("probe")).empty()) return e;
    }
    return {};
}

}  // namespace

ScenarioResult ScenarioRunner::runFile(const std::string& path) {
    std::vector<std::string> errors;
    auto doc = SceneLoader::parseFile(path, errors);
    if (!doc) {
        for (auto& e : errors) m_out << "error: " << e << "\n";
        ScenarioResult r;
        r.malformed = true;
        return r;
    }
    return run(*doc, fs::path(path).parent_path().string(), displayPath(path));
}

ScenarioResult ScenarioRunner::run(const json& sc, const std::string& baseDir, const std::string& display) {
    ScenarioResult result;
    auto malformed = [&](const std::string& what) {
        m_out << "error: " << display << ": " << what << "\n";
        result.malformed = true;
        return result;
    };
    if (!sc.is_object()) return malformed("expected a scenario object");
    if (!sc.contains("scene")) return malformed("missing \"scene\"");
    if (!sc.contains("steps") || !sc["steps"].is_array()) return malformed("missing \"steps\": an array");
    for (auto& [k, v] : sc.items())
        if (k != "scene" && k != "scenes" && k != "prefs" && k != "seed" && k != "fps" && k != "steps" && k != "description")
            return malformed("unknown key \"" + k + "\"");
    const json& steps = sc["steps"];
    for (size_t i = 0; i < steps.size(); ++i)
        if (auto e = validateStep(steps[i]); !e.empty()) return malformed(stepError(i, steps[i], e));
    double fps = sc.value("fps", 60.0);
    if (!(fps >= 1 && fps <= 10000)) return malformed("\"fps\" must be between 1 and 10000");
    uint32_t seed = sc.contains("seed") && sc["seed"].is_number_integer() ? uint32_t(sc["seed"].get<int64_t>()) : 1u;

    auto resolvePath = [&](const std::string& p) {
        if (p.rfind("content/", 0) == 0) {
            fs::path content(contentRoot());
            return (content / p.substr(8)).string();
        }
        return (fs::path(baseDir) / p).string();
    };

    double clock = 0;
    LogPrinter printer(m_out, clock);
    ScopedLogSink sinkGuard(printer);
    Input::reset();
    Random::seed(seed);
    {
        World world;
        if (const ScenarioSteps::StepFn* reset = ScenarioSteps::find("__prefs-reset")) {
            json none = json::object();
            StepContext ctx{world, none, nullptr, nullptr, {}};
            (*reset)(ctx);
        }
        if (sc.contains("prefs")) {
            const ScenarioSteps::StepFn* seedPrefs = ScenarioSteps::find("__prefs-seed");
            if (!sc["prefs"].is_object()) return malformed("\"prefs\" must be an object");
            if (!seedPrefs) return malformed("\"prefs\" needs the key-value store, which is not built in");
            StepContext ctx{world, sc["prefs"], nullptr, nullptr, {}};
            if (!(*seedPrefs)(ctx)) return malformed("prefs: " + ctx.error);
        }
        if (sc.contains("scenes")) {
            if (!sc["scenes"].is_object()) return malformed("\"scenes\" must map scene names to files");
            for (auto& [name, file] : sc["scenes"].items()) {
                if (!file.is_string()) return malformed("\"scenes\"/" + name + " must be a file path");
                SceneManager::get().mapScene(name, resolvePath(file.get<std::string>()));
            }
        }
        std::vector<std::string> errors;
        bool loaded;
        if (sc["scene"].is_string()) {
            loaded = SceneLoader::loadNow(world, resolvePath(sc["scene"].get<std::string>()), errors);
        } else {
            loaded = SceneLoader::loadNow(world, std::make_shared<json>(sc["scene"]), display + " (inline scene)", errors);
        }
        if (!loaded) {
            for (auto& e : errors) m_out << "error: " << e << "\n";
            result.malformed = true;
            return result;
        }

        int64_t frame = 0;
        const double dt = 1.0 / fps;
        SceneRefs refs(world);
        auto stamp = [&] {
            char t[32];
            std::snprintf(t, sizeof t, "t=%.3f ", clock);
            return std::string(t);
        };

        auto runFrame = [&] {
            // Lines logged during a frame carry that frame's time.
            clock = double(frame + 1) / fps;
            // Loads run on a worker; waiting for it keeps a scenario's frames the same on
            // every machine.
            if (SceneManager* sm = world.findSystem<SceneManager>()) sm->finishReading();
            world.tick(dt);
            ++frame;
        };

        for (size_t i = 0; i < steps.size(); ++i) {
            const json& s = steps[i];
            int64_t targetFrame = s.contains("frame") ? s["frame"].get<int64_t>()
                                                      : int64_t(std::ceil(s["at"].get<double>() * fps - 1e-6));
            // A step whose time has passed while an earlier one ran frames runs at once.
            while (frame < targetFrame) runFrame();
            std::string kind = s["do"].get<std::string>();
            auto fail = [&](const std::string& what) {
                m_out << stamp() << "FAIL " << stepError(i, s, what) << "\n";
                result.failed++;
            };
            if (kind == "print" || kind == "expect") {
                std::string probe = s["probe"].get<std::string>();
                std::string error;
                std::optional<json> v;
                if (probe.rfind("log.count:", 0) == 0)
                    v = printer.count(probe.substr(10));
                else
                    v = evaluateProbe(world, probe, error);
                if (!v) {
                    fail(error);
                    continue;
                }
                if (kind == "print") {
                    m_out << stamp() << "print " << probe << " = " << format(*v) << "\n";
                    continue;
                }
                bool ok;
                std::string expected;
                if (s.contains("equals")) {
                    ok = sameValue(*v, s["equals"]);
                    expected = format(s["equals"]);
                } else if (s.contains("near")) {
                    auto d = distanceBetween(*v, s["near"]);
                    ok = d && *d <= s["tol"].get<double>() + 1e-9;
                    expected = "near " + format(s["near"]) + " within " + formatNumber(s["tol"].get<double>());
                } else {
                    ok = containsValue(*v, s["contains"]);
                    expected = "contains " + format(s["contains"]);
                }
                if (ok) {
                    m_out << stamp() << "ok " << probe << " = " << format(*v) << "\n";
                    result.passed++;
                } else {
                    m_out << stamp() << "FAIL " << probe << " = " << format(*v) << " (expected " << expected << ")\n";
                    result.failed++;
                }
                continue;
            }
            if (kind == "call" || kind == "set" || kind == "teleport") {
                GameObject* obj;
                Component* comp;
                std::string error;
                if (!resolveTarget(world, s["target"].get<std::string>(), obj, comp, error)) {
                    fail(error);
                    continue;
                }
                if (kind == "teleport") {
                    Vec3 p{s["position"][0].get<float>(), s["position"][1].get<float>(), s["position"][2].get<float>()};
                    obj->transform().setPosition(p);
                    if (s.contains("rotation"))
                        obj->transform().setRotation(
                            Quat::euler(s["rotation"][0].get<float>(), s["rotation"][1].get<float>(), s["rotation"][2].get<float>()));
                    continue;
                }
                if (!comp && kind == "call" && s["method"] == "setActive") {
                    // The object itself: switch it on or off, as scene content can.
                    json args = s.value("args", json::array());
                    if (args.size() != 1 || !args[0].is_boolean()) {
                        fail("setActive takes one boolean");
                        continue;
                    }
                    obj->setActive(args[0].get<bool>());
                    continue;
                }
                if (!comp) {
                    fail("target needs a component: " + s["target"].get<std::string>() + "/Type");
                    continue;
                }
                if (kind == "set") {
                    ReadContext rc{&refs};
                    std::string e = writeField(*comp, s["field"].get<std::string>(), s["value"], rc);
                    if (!e.empty()) fail(e);
                    continue;
                }
                // call: the overload whose parameters the arguments fit.
                json args = s.value("args", json::array());
                std::string method = s["method"].get<std::string>();
                const OpInfo* chosen = nullptr;
                std::vector<Value> values;
                auto ops = comp->typeInfo() ? comp->typeInfo()->findOps(method) : std::vector<const OpInfo*>{};
                for (int pass = 0; pass < 2 && !chosen; ++pass)
                    for (const OpInfo* o : ops) {
                        if (o->params.size() != args.size()) continue;
                        bool fits = true;
                        for (size_t a = 0; a < args.size() && fits; ++a) {
                            fits = jsonFitsParam(args[a], o->params[a]);
                            // First pass: integers only for int parameters, so an int overload wins.
                            if (pass == 0 && o->params[a].kind == ValueKind::Float && args[a].is_number_integer()) {
                                bool intOverload = false;
                                for (const OpInfo* other : ops)
                                    if (other != o && other->params.size() == args.size() && other->params[a].kind == ValueKind::Int)
                                        intOverload = true;
                                if (intOverload) fits = false;
                            }
                        }
                        if (fits) {
                            chosen = o;
                            break;
                        }
                    }
                if (!chosen) {
                    std::string sigs;
                    for (const OpInfo* o : ops) sigs += (sigs.empty() ? "" : ", ") + o->signature();
                    fail(ops.empty() ? "no operation " + method + " on " + comp->typeName()
                                     : "no overload of " + method + " takes " + args.dump() + "; there is " + sigs);
                    continue;
                }
                for (size_t a = 0; a < args.size(); ++a) values.push_back(*jsonToArg(args[a], chosen->params[a], &refs));
                chosen->call(*comp, values);
                continue;
            }
            // A step kind from a module (click, press, release, input, ...).
            const ScenarioSteps::StepFn* fn = ScenarioSteps::find(kind);
            StepContext ctx{world, s,
                            [&](const std::string& t) -> GameObject* {
                                GameObject* o;
                                Component* c;
                                std::string e;
                                return resolveTarget(world, t, o, c, e) ? o : nullptr;
                            },
                            [&](const std::string& t) -> Component* {
                                GameObject* o;
                                Component* c;
                                std::string e;
                                return resolveTarget(world, t, o, c, e) ? c : nullptr;
                            },
                            {},
                            runFrame,
                            dt,
                            [&] { return double(frame) / fps; }};
            if (!(*fn)(ctx)) fail(ctx.error.empty() ? "step failed" : ctx.error);
        }
    }
    m_out << result.passed << " passed, " << result.failed << " failed\n";
    m_out.flush();
    return result;
}

}  // namespace ph
