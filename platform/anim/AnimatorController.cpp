/*
 * Turns the JSON of animator controllers and animation clips into objects the animation code can
 * play, checking it while reading. Names are resolved to indexes here (parameters, states, child
 * paths), so the order matters: parameters before layers, and the state names of a layer before
 * its transitions. One reader goes through the whole document, collecting messages in the caller's
 * error list and carrying on after most faults; the result is handed out only if nothing failed.
 * States and clips share the same motion reader, and both document kinds are hooked up to asset
 * loading and to content checks at the end.
 */
#include "platform/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>

#include "platform/content/AssetReader.h"
#include "platform/anim/Animator.h"
#include "platform/core/Registry.h"

namespace ph {

using json = nlohmann::json;

// A linear search in file order that gives the first match, or -1 when no state has the name. The
// index is what transitions and the default state store, so states must not be reordered once
// transitions have been read.
int AnimatorLayer::findState(std::string_view n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return int(i);
    return -1;
}

// Gives the parameter's position in params, or -1 when unknown. The index map is filled together
// with params in AnimatorController::parse, so lookups made before the parameters are read find
// nothing.
int AnimatorController::findParam(std::string_view n) const {
    auto it = m_paramIndex.find(std::string(n));
    return it == m_paramIndex.end() ? -1 : it->second;
}

namespace {

using Reader = AssetReader;

// Gives each distinct child path one index, adding it on first sight. Reading "Arm", "Leg", "Arm"
// yields 0, 1, 0. The empty path gets an index like any other.
int internPath(std::vector<std::string>& paths, const std::string& p) {
    auto it = std::find(paths.begin(), paths.end(), p);
    if (it != paths.end()) return int(it - paths.begin());
    paths.push_back(p);
    return int(paths.size()) - 1;
}

// Tells whether an event's call can name something real, and fills why only when it returns false.
// With a component the operation must exist on that type. Without one it is enough that some
// registered type offers it, so a pass does not prove that the animated object carries such a
// behaviour.
bool knownOperation(const std::string& call, const std::string& component, std::string& why) {
    if (!component.empty()) {
        const TypeInfo* t = types().find(component);
        if (!t) {
            why = "unknown component type \"" + component + "\"";
            return false;
        }
        if (t->findOps(call).empty()) {
            why = "unknown operation \"" + call + "\" on " + component;
            return false;
        }
        return true;
    }
    for (const TypeInfo* t : types().all())
        if (!t->findOps(call).empty()) return true;
    why = "no registered type offers an operation \"" + call + "\"";
    return false;
}

// The motion keys shared by controller states and clips. `paramOf` resolves a curve's
// parameter (null when the owner has none, as clips).
void readMotion(Reader& r, const json& j, Motion& m, std::vector<std::string>& paths,
                const AnimatorController* controller) {
    // Read first because the parameter curves, the channel curves and the event time check below
    // all use the length.
    m.length = r.number(j, "length", 1.0f);
    if (m.length <= 0) r.failAt("length", "a motion's length must be above 0 s");
    m.loop = r.boolean(j, "loop", false);
    if (j.contains("curves")) {
        r.at("curves", [&] {
            const json& curves = j["curves"];
            // Curves write parameters, and only a controller has any; clips pass null here, which
            // must be caught before findParam is called through the pointer.
            if (!controller) {
                r.fail("curves write animator parameters; a clip has none");
                return;
            }
            if (!r.isObject(curves, "an object of parameter name -> curve")) return;
            // Named, not bound: the browser build's compiler cannot capture a structured binding in a lambda.
            for (auto& item : curves.items()) {
                const std::string& name = item.key();
                const json& cj = item.value();
                r.at(name, [&] {
                    ParamCurve pc;
                    // The curve keeps the parameter's index rather than its name, so the
                    // controller's parameter list has to be complete by now.
                    pc.param = controller->findParam(name);
                    if (pc.param < 0) {
                        r.fail("unknown parameter \"" + name + "\"");
                        return;
                    }
                    if (controller->params[pc.param].type != AnimatorParamType::Float) {
                        r.fail("curves drive float parameters; \"" + name + "\" is not a float");
                        return;
                    }
                    pc.curve = r.curve(cj, m.length);
                    m.params.push_back(std::move(pc));
                });
            }
        });
    }
    // Each entry drives one object, named by its path, through up to nine channels.
    if (const json* ts = r.array(j, "transforms")) {
        r.at("transforms", [&] {
            for (size_t i = 0; i < ts->size(); ++i) {
                const json& tj = (*ts)[i];
                r.at(std::to_string(i), [&] {
                    if (!r.isObject(tj, "a transform curve {\"path\", \"position\", \"rotation\", \"scale\"}")) return;
                    r.onlyKeys(tj, {"path", "position", "rotation", "scale"}, "a transform curve");
                    TransformCurve tc;
                    // An entry without a path gets the empty one. For a controller, paths is
                    // shared by all layers and states, so two states that move the same child
                    // refer to the same index.
                    tc.path = internPath(paths, r.string(tj, "path", false, ""));
                    const char* groups[3] = {"position", "rotation", "scale"};
                    for (int g = 0; g < 3; ++g) {
                        if (!tj.contains(groups[g])) continue;
                        r.at(groups[g], [&] {
                            const json& gj = tj[groups[g]];
                            if (!r.isObject(gj, "an object of channel (x, y, z) -> curve")) return;
                            r.onlyKeys(gj, {"x", "y", "z"}, "a channel group");
                            const char* axes[3] = {"x", "y", "z"};
                            for (int a = 0; a < 3; ++a) {
                                if (!gj.contains(axes[a])) continue;
                                r.at(axes[a], [&] {
                                    // Channels are laid out as position x, y, z in 0 to 2,
                                    // rotation in 3 to 5 and scale in 6 to 8. Rotation y is group
                                    // 1, axis 1, so it lands in channel 4.
                                    tc.channel[g * 3 + a] = r.curve(gj[axes[a]], m.length);
                                    // Marks which of the nine channels the file gave, with the
                                    // same numbering: rotation y sets bit 4 (value 16). Scale z
                                    // needs bit 8 (value 256), which is why the mask is wider than
                                    // a byte.
                                    tc.present |= uint16_t(1u << (g * 3 + a));
                                });
                            }
                        });
                    }
                    if (!tc.present) r.fail("a transform curve drives no channel");
                    m.transforms.push_back(std::move(tc));
                });
            }
        });
    }
    if (const json* es = r.array(j, "events")) {
        r.at("events", [&] {
            for (size_t i = 0; i < es->size(); ++i) {
                const json& ej = (*es)[i];
                r.at(std::to_string(i), [&] {
                    if (!r.isObject(ej, "an event {\"time\", \"call\", \"arg\"}")) return;
                    r.onlyKeys(ej, {"time", "call", "component", "arg"}, "an animation event");
                    AnimationEvent e;
                    if (!ej.contains("time")) r.fail("missing \"time\"");
                    e.time = r.number(ej, "time", 0);
                    // The small tolerance lets an event sit at the very end despite rounding: with
                    // a length of 1 s, 1.00005 passes and 1.001 is reported.
                    if (e.time < 0 || e.time > m.length + 1e-4f)
                        r.failAt("time", "event time " + std::to_string(e.time) + " is outside the motion (0.." +
                                             std::to_string(m.length) + " s)");
                    e.call = r.string(ej, "call", true);
                    e.component = r.string(ej, "component", false);
                    // Kept apart from the value, so an event without an argument differs from one
                    // whose argument is false, 0 or an empty string.
                    e.hasArg = ej.contains("arg");
                    if (e.hasArg) {
                        e.arg = ej["arg"];
                        if (!(e.arg.is_boolean() || e.arg.is_number() || e.arg.is_string()))
                            r.failAt("arg", "an event argument is a boolean, a number or a string");
                    }
                    std::string why;
                    // Misspelt calls come out when the file is read instead of when the event is
                    // due. This needs the behaviour types to be registered before any controller
                    // or clip is parsed.
                    if (!e.call.empty() && !knownOperation(e.call, e.component, why)) r.failAt("call", why);
                    m.events.push_back(std::move(e));
                });
            }
        });
        // Puts the events in time order whatever the file's order. The sort is stable, so events
        // at the same time keep their written order: 0.5, 0.2 (A), 0.2 (B) becomes A, B, 0.5.
        std::stable_sort(m.events.begin(), m.events.end(), [](auto& a, auto& b) { return a.time < b.time; });
    }
}

// Appends the conditions of one transition, leaving the list empty when the key is absent; the
// caller decides whether that is allowed. Which ops are valid depends on the type of the
// parameter, so the parameters must already be read.
void readConditions(Reader& r, const json& tj, AnimatorTransition& t, const AnimatorController& c) {
    const json* cs = r.array(tj, "conditions");
    if (!cs) return;
    r.at("conditions", [&] {
        for (size_t i = 0; i < cs->size(); ++i) {
            const json& cj = (*cs)[i];
            r.at(std::to_string(i), [&] {
                if (!r.isObject(cj, "a condition {\"param\", \"op\", \"value\"}")) return;
                r.onlyKeys(cj, {"param", "op", "value"}, "a condition");
                AnimatorCondition cond;
                std::string name = r.string(cj, "param", true);
                cond.param = c.findParam(name);
                if (cond.param < 0) {
                    if (!name.empty()) r.failAt("param", "unknown parameter \"" + name + "\"");
                    // Without a valid index there is no type to judge the op by, and params must
                    // not be indexed with -1.
                    return;
                }
                AnimatorParamType type = c.params[cond.param].type;
                std::string op = r.string(cj, "op", false);
                using Op = AnimatorCondition::Op;
                switch (type) {
                    case AnimatorParamType::Trigger:
                        cond.op = Op::Trigger;
                        if (!op.empty() && op != "set") r.failAt("op", "a trigger condition takes no op (or \"set\")");
                        break;
                    case AnimatorParamType::Bool:
                        // A bool condition without an op means "true", so {"param": "open"} holds
                        // while open is set.
                        if (op.empty() || op == "true") cond.op = Op::True;
                        else if (op == "false") cond.op = Op::False;
                        else r.failAt("op", "a bool condition is \"true\" or \"false\", got \"" + op + "\"");
                        break;
                    case AnimatorParamType::Int:
                    case AnimatorParamType::Float:
                        if (op == "greater") cond.op = Op::Greater;
                        else if (op == "less") cond.op = Op::Less;
                        else if (op == "equals") cond.op = Op::Equals;
                        else if (op == "notEquals") cond.op = Op::NotEquals;
                        else r.failAt("op", "expected \"greater\", \"less\", \"equals\" or \"notEquals\", got \"" + op + "\"");
                        // Numeric conditions must spell out their value; leaving it out is
                        // reported rather than quietly taken as 0.
                        if (!cj.contains("value")) r.fail("missing \"value\"");
                        cond.value = r.number(cj, "value", 0);
                        break;
                }
                t.conditions.push_back(cond);
            });
        }
    });
}

// Reads the transitions of one state, or the any-state transitions of a layer when anyState is
// set. Targets become state indexes, so layer must already hold all its state names, though the
// states themselves may still be unread.
void readTransitions(Reader& r, const json& owner, const char* key, std::vector<AnimatorTransition>& out,
                     const AnimatorLayer& layer, const AnimatorController& c, bool anyState) {
    const json* ts = r.array(owner, key);
    if (!ts) return;
    r.at(key, [&] {
        for (size_t i = 0; i < ts->size(); ++i) {
            const json& tj = (*ts)[i];
            r.at(std::to_string(i), [&] {
                if (!r.isObject(tj, "a transition {\"to\", \"conditions\", \"exitTime\"}")) return;
                // The two kinds accept different keys: exitTime belongs to a single state's
                // transitions, while canTransitionToSelf and notFrom only make sense when the
                // source can be any state.
                if (anyState) r.onlyKeys(tj, {"to", "conditions", "canTransitionToSelf", "notFrom"}, "an any-state transition");
                else r.onlyKeys(tj, {"to", "conditions", "exitTime"}, "a transition");
                AnimatorTransition t;
                if (!tj.contains("to")) {
                    r.fail("a transition without a target (\"to\")");
                } else {
                    std::string to = r.string(tj, "to", true);
                    t.target = layer.findState(to);
                    if (t.target < 0 && !to.empty()) r.failAt("to", "unknown state \"" + to + "\"");
                }
                if (tj.contains("exitTime")) {
                    // The flag keeps an exit time of 0 distinct from having none, which matters
                    // for the check on empty conditions below.
                    t.hasExitTime = true;
                    t.exitTime = r.number(tj, "exitTime", 0);
                    if (t.exitTime < 0) r.failAt("exitTime", "an exit time cannot be negative");
                }
                t.canTransitionToSelf = r.boolean(tj, "canTransitionToSelf", false);
                if (const json* nf = anyState ? r.array(tj, "notFrom") : nullptr) {
                    r.at("notFrom", [&] {
                        for (size_t k = 0; k < nf->size(); ++k) {
                            const json& n = (*nf)[k];
                            // An entry that is not a string becomes -1 and so takes the same error
                            // path as an unknown name.
                            int s = n.is_string() ? layer.findState(n.get<std::string>()) : -1;
                            if (s < 0) r.failAt(std::to_string(k), "unknown state " + jsonPreview(n));
                            else t.notFrom.push_back(s);
                        }
                    });
                }
                readConditions(r, tj, t, c);
                // A transition with neither has nothing to wait for and would leave its state at
                // once.
                if (!anyState && !t.hasExitTime && t.conditions.empty())
                    r.fail("a transition needs conditions or an exit time");
                // Any-state transitions have no exit time, so conditions are the one thing that
                // can hold them back.
                if (anyState && t.conditions.empty()) r.fail("an any-state transition needs conditions");
                out.push_back(std::move(t));
            });
        }
    });
}

// Collects the behaviours of a state as a type plus raw field values. No instance is created here:
// the controller is shared, and each animator makes its own instances when it binds.
void readBehaviours(Reader& r, const json& sj, AnimatorState& s) {
    const json* bs = r.array(sj, "behaviours");
    if (!bs) return;
    const TypeInfo* base = types().find<StateMachineBehaviour>();
    r.at("behaviours", [&] {
        for (size_t i = 0; i < bs->size(); ++i) {
            const json& bj = (*bs)[i];
            r.at(std::to_string(i), [&] {
                if (!r.isObject(bj, "a state behaviour {\"type\", fields...}")) return;
                std::string type = r.string(bj, "type", true);
                if (type.empty()) return;
                const TypeInfo* t = types().find(type);
                if (!t) {
                    r.failAt("type", "unknown state behaviour type \"" + type + "\"");
                    return;
                }
                // The type must derive from StateMachineBehaviour and have a factory to make
                // instances with. If the base type itself is not registered, every behaviour is
                // refused here.
                if (!base || !t->isA(*base) || !t->factory) {
                    r.failAt("type", "\"" + type + "\" is not a state behaviour");
                    return;
                }
                StateBehaviourDef def{t, json::object()};
                for (auto& item : bj.items()) {
                    const std::string& k = item.key();
                    const json& v = item.value();
                    // This key picks the class and is not one of its fields.
                    if (k == "type") continue;
                    const FieldInfo* f = t->findField(k);
                    if (!f) {
                        r.failAt(k, "unknown field \"" + k + "\" on " + type);
                        continue;
                    }
                    // The codec returns its verdict instead of reporting through the reader, so it
                    // has to be merged into ok; otherwise a bad value would not stop the
                    // controller from being returned.
                    r.at(k, [&] { r.ok &= f->codec->check(v, r.ctx); });
                    def.fields[k] = v;
                }
                s.behaviours.push_back(std::move(def));
            });
        }
    });
}

// An unknown word also returns Bool, as a placeholder that lets reading go on; ok is what tells it
// from a real "bool".
AnimatorParamType paramType(const std::string& s, bool& ok) {
    ok = true;
    if (s == "bool") return AnimatorParamType::Bool;
    if (s == "int") return AnimatorParamType::Int;
    if (s == "float") return AnimatorParamType::Float;
    if (s == "trigger") return AnimatorParamType::Trigger;
    ok = false;
    return AnimatorParamType::Bool;
}

}  // namespace

// Builds a controller from its document, or returns null if anything was wrong, with the messages
// in errors. Parameters come first, then each layer in turn, since conditions and curves look
// parameters up by name.
std::shared_ptr<AnimatorController> AnimatorController::parse(const json& doc, const std::string& file,
                                                              std::vector<std::string>& errors) {
    Reader r;
    r.ctx.file = file;
    r.ctx.errors = &errors;
    auto c = std::make_shared<AnimatorController>();
    c->file = file;
    if (!r.isObject(doc, "a controller document")) return nullptr;
    r.onlyKeys(doc, {"controller", "parameters", "layers"}, "a controller");
    c->name = r.string(doc, "controller", true);

    if (const json* ps = r.array(doc, "parameters")) {
        r.at("parameters", [&] {
            for (size_t i = 0; i < ps->size(); ++i) {
                const json& pj = (*ps)[i];
                r.at(std::to_string(i), [&] {
                    if (!r.isObject(pj, "a parameter {\"name\", \"type\", \"default\"}")) return;
                    r.onlyKeys(pj, {"name", "type", "default"}, "a parameter");
                    AnimatorParam p;
                    p.name = r.string(pj, "name", true);
                    std::string type = r.string(pj, "type", true);
                    bool known = true;
                    p.type = paramType(type, known);
                    if (!known && !type.empty())
                        r.failAt("type", "expected \"bool\", \"int\", \"float\" or \"trigger\", got \"" + type + "\"");
                    if (pj.contains("default")) {
                        const json& d = pj["default"];
                        r.at("default", [&] {
                            switch (p.type) {
                                case AnimatorParamType::Bool:
                                // A trigger's default is a boolean like a bool's, and both are
                                // kept in the same member.
                                case AnimatorParamType::Trigger:
                                    if (d.is_boolean()) p.b = d.get<bool>();
                                    else r.fail("expected a boolean, got " + jsonPreview(d));
                                    break;
                                case AnimatorParamType::Int:
                                    if (fitsInt(d)) p.i = int(d.get<double>());
                                    else r.fail("expected a 32-bit whole number, got " + jsonPreview(d));
                                    break;
                                case AnimatorParamType::Float:
                                    if (fitsFloat(d)) p.f = d.get<float>();
                                    else r.fail("expected a number within a float's range, got " + jsonPreview(d));
                                    break;
                            }
                        });
                    }
                    // A nameless parameter is left out, as nothing could refer to it.
                    if (p.name.empty()) return;
                    // The first parameter of a name keeps its index; a second one is reported and
                    // not added.
                    if (c->m_paramIndex.count(p.name)) {
                        r.failAt("name", "duplicate parameter \"" + p.name + "\"");
                        return;
                    }
                    // The index must be stored before the push: the size is then still the new
                    // element's position (2 when two are present), and the name has not yet been
                    // moved away.
                    c->m_paramIndex[p.name] = int(c->params.size());
                    c->params.push_back(std::move(p));
                });
            }
        });
    }

    const json* ls = r.array(doc, "layers");
    // Returns early because a controller without layers has no state to play. If "layers" is
    // present but not an array, neither message here applies.
    if (!ls || ls->empty()) {
        if (!doc.contains("layers")) r.fail("missing \"layers\"");
        else if (ls) r.failAt("layers", "a controller needs at least one layer");
        return nullptr;
    }
    r.at("layers", [&] {
        for (size_t li = 0; li < ls->size(); ++li) {
            const json& lj = (*ls)[li];
            r.at(std::to_string(li), [&] {
                if (!r.isObject(lj, "a layer {\"name\", \"weight\", \"default\", \"states\"}")) return;
                r.onlyKeys(lj, {"name", "weight", "default", "states", "anyState"}, "a layer");
                AnimatorLayer layer;
                layer.name = r.string(lj, "name", false, li == 0 ? "Base Layer" : "Layer " + std::to_string(li));
                // Layers above the base start switched off, as the carrying poses expect.
                layer.weight = r.number(lj, "weight", li == 0 ? 1.0f : 0.0f);
                if (layer.weight < 0 || layer.weight > 1) r.failAt("weight", "a layer weight is 0..1");
                const json* ss = r.array(lj, "states");
                if (!ss || ss->empty()) {
                    r.fail("a layer needs at least one state");
                    return;
                }
                // Names first, so transitions can point forward.
                for (size_t si = 0; si < ss->size(); ++si) {
                    // Every entry adds a state, even a malformed or nameless one, so that index si
                    // means the same state here and in the second pass.
                    AnimatorState s;
                    const json& sj = (*ss)[si];
                    if (sj.is_object() && sj.contains("name") && sj["name"].is_string()) s.name = sj["name"].get<std::string>();
                    // Checked before the state is added, so it cannot match itself. Duplicates
                    // matter because a lookup by name only ever reaches the first.
                    if (!s.name.empty() && layer.findState(s.name) >= 0)
                        r.at("states", [&] { r.failAt(std::to_string(si), "duplicate state \"" + s.name + "\""); });
                    layer.states.push_back(std::move(s));
                }
                r.at("states", [&] {
                    for (size_t si = 0; si < ss->size(); ++si) {
                        const json& sj = (*ss)[si];
                        // This reference, and the transition list inside it, point into
                        // layer.states, so the vector must not grow during this pass.
                        AnimatorState& s = layer.states[si];
                        r.at(std::to_string(si), [&] {
                            if (!r.isObject(sj, "a state")) return;
                            r.onlyKeys(sj, {"name", "length", "loop", "speed", "transitions", "curves", "transforms",
                                            "events", "behaviours"},
                                       "a state");
                            // Called only for its check of the required name; the result is
                            // dropped.
                            if (s.name.empty()) r.string(sj, "name", true);
                            s.speed = r.number(sj, "speed", 1.0f);
                            readMotion(r, sj, s.motion, c->paths, c.get());
                            readTransitions(r, sj, "transitions", s.transitions, layer, *c, false);
                            readBehaviours(r, sj, s);
                        });
                    }
                });
                // Kept on the layer rather than copied into each state; its targets and notFrom
                // entries are looked up among this layer's states only.
                readTransitions(r, lj, "anyState", layer.anyState, layer, *c, true);
                if (lj.contains("default")) {
                    std::string d = r.string(lj, "default", true);
                    layer.defaultState = layer.findState(d);
                    if (layer.defaultState < 0) {
                        r.failAt("default", "unknown state \"" + d + "\"");
                        // Puts a valid index back after a failed lookup; the layer has at least
                        // one state, so 0 exists.
                        layer.defaultState = 0;
                    }
                }
                c->layers.push_back(std::move(layer));
            });
        }
    });
    return r.ok ? c : nullptr;
}

// Like the controller's parse, but a clip is a single motion with its own path list. The null
// controller tells readMotion that there are no parameters to drive.
std::shared_ptr<AnimationClip> AnimationClip::parse(const json& doc, const std::string& file,
                                                    std::vector<std::string>& errors) {
    Reader r;
    r.ctx.file = file;
    r.ctx.errors = &errors;
    if (!r.isObject(doc, "an animation clip document")) return nullptr;
    r.onlyKeys(doc, {"animation", "length", "loop", "transforms", "events"}, "an animation clip");
    auto clip = std::make_shared<AnimationClip>();
    clip->file = file;
    clip->name = r.string(doc, "animation", true);
    readMotion(r, doc, clip->motion, clip->paths, nullptr);
    return r.ok ? clip : nullptr;
}

// Supplies the parser for loading a controller from a path; its counterpart below does the same
// for clips.
std::shared_ptr<AnimatorController> AssetTraits<AnimatorController>::load(const std::string& absPath, std::string& error) {
    return loadAssetJson<AnimatorController>(absPath, error, AnimatorController::parse);
}

std::shared_ptr<AnimationClip> AssetTraits<AnimationClip>::load(const std::string& absPath, std::string& error) {
    return loadAssetJson<AnimationClip>(absPath, error, AnimationClip::parse);
}

// Runs the full parse for its error messages alone and drops the result, so content checks apply
// the same rules as loading.
PH_ASSET_KIND("controller", [](const json& doc, const std::string& file, std::vector<std::string>& errors) {
    AnimatorController::parse(doc, file, errors);
});

PH_ASSET_KIND("animation", [](const json& doc, const std::string& file, std::vector<std::string>& errors) {
    AnimationClip::parse(doc, file, errors);
});

}  // namespace ph
