/*
 * Runs a layered state machine described by a controller asset. Binding copies the asset's
 * parameters and builds layer states, behaviour instances and transform slots, whose indices match
 * those in the controller. Each frame advance takes the layers in order: it moves the state's
 * time, applies its curves, fires events, updates behaviours and then takes at most one
 * transition. The layers share one set of parameters, so an earlier layer's curves and used
 * triggers affect the later ones. Callbacks may rebind the controller, so code that goes on after
 * them compares m_generation with the value it saved.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/MotionPlayback.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace ph {

PH_REGISTER_TYPE(StateMachineBehaviour, "StateMachineBehaviour", Component) {}

PH_REGISTER_TYPE(Animator, "Animator", Behaviour) {
    t.field("controller", &Animator::controller);
    t.op("setBool", &Animator::setBool);
    t.op("getBool", &Animator::getBool);
    t.op("setInteger", &Animator::setInteger);
    t.op("getInteger", &Animator::getInteger);
    t.op("setFloat", &Animator::setFloat);
    t.op("getFloat", &Animator::getFloat);
    t.op("setTrigger", &Animator::setTrigger);
    t.op("resetTrigger", &Animator::resetTrigger);
    t.op("hasParameter", &Animator::hasParameter);
    t.op("setLayerWeight", &Animator::setLayerWeight);
    t.op("getLayerWeight", &Animator::getLayerWeight);
    t.op("currentStateName", &Animator::currentStateName);
    t.op("play", &Animator::play);
    t.probe([](Animator& a, std::string_view key) -> std::optional<json> {
        if (key.rfind("param:", 0) == 0) {
            std::string name(key.substr(6));
            const AnimatorController* c = a.boundController();
            // Looked up here first, so that a probe for an unknown name yields no value; going
            // straight to the getters would log a warning and return a default.
            int i = c ? c->findParam(name) : -1;
            if (i < 0) return std::nullopt;
            switch (c->params[i].type) {
                case AnimatorParamType::Bool:
                case AnimatorParamType::Trigger: return json(a.getBool(name));
                case AnimatorParamType::Int: return json(a.getInteger(name));
                case AnimatorParamType::Float: return json(a.getFloat(name));
            }
            return std::nullopt;
        }
        auto layerOf = [&](std::string_view rest) -> std::optional<int> {
            try {
                size_t used = 0;
                int n = std::stoi(std::string(rest), &used);
                // stoi stops at the first character that is no digit, so "1x" would pass as layer
                // 1; used is then 1 against a size of 2, and the key is refused. Text without a
                // number, or with one too large, throws and ends in the catch.
                if (used != rest.size()) return std::nullopt;
                return n;
            } catch (...) {
                return std::nullopt;
            }
        };
        if (key.rfind("layer:", 0) == 0) {
            auto n = layerOf(key.substr(6));
            // Checked here because getLayerWeight answers 0 for a layer that does not exist, which
            // a probe could not tell from a real weight of 0.
            if (!n || *n < 0 || *n >= a.layerCount()) return std::nullopt;
            return json(a.getLayerWeight(*n));
        }
        if (key == "state") return json(a.currentStateName(0));
        if (key.rfind("state:", 0) == 0) {
            auto n = layerOf(key.substr(6));
            if (!n || *n < 0 || *n >= a.layerCount()) return std::nullopt;
            return json(a.currentStateName(*n));
        }
        return std::nullopt;
    });
}

PH_AUTO_SYSTEM(AnimatorSystem);

Animator::Animator() = default;

Animator::~Animator() {
    // Instances of state behaviours die with their animator; no callbacks at teardown.
    m_behaviours.clear();
    // A negative index means the animator is in no system's list. The world is looked up through
    // currentOrNull because it may already be gone when the component is destroyed.
    if (m_systemIndex >= 0)
        if (World* w = World::currentOrNull())
            if (auto* s = w->findSystem<AnimatorSystem>()) s->remove(*this);
}

void Animator::onEnable() { world().system<AnimatorSystem>().add(*this); }

void Animator::onDisable() {
    if (auto* s = world().findSystem<AnimatorSystem>()) s->remove(*this);
}

// ---- Binding ----------------------------------------------------------------------------------

const AnimatorController* Animator::boundController() {
    // Comparing paths picks up a controller assigned straight to the field, without setController.
    // m_bindTried forces the first bind and also keeps a failed one from being repeated on every
    // call: the next try comes when the path changes or setController is called.
    if (controller.path() != m_boundPath || !m_bindTried) bind();
    return m_bound.get();
}

void Animator::setController(const AssetRef<AnimatorController>& c) {
    controller = c;
    // Binds even when the path is the same, which puts parameters, layer weights and states back
    // to the controller's starting values.
    bind();
}

bool Animator::bind() {
    m_bindTried = true;
    // Tells any enterState, exitState or advance still running further up the stack that its layer
    // and state indices belong to the previous binding.
    ++m_generation;
    m_boundPath = controller.path();
    // Leaving the old controller: its states end without callbacks (the object changes body).
    m_behaviours.clear();
    m_bound = controller.shared();
    m_params.clear();
    m_layers.clear();
    m_targets.clear();
    m_targetMissing.clear();
    if (!m_bound) return false;
    const AnimatorController& c = *m_bound;
    // Parameters live in the animator, starting from the controller's defaults, so animators
    // sharing one controller do not share values. Slot i belongs to c.params[i], which is what
    // lets param return one index for both.
    for (auto& p : c.params) m_params.push_back({p.b, p.i, p.f});
    m_behaviours.resize(c.layers.size());
    for (size_t l = 0; l < c.layers.size(); ++l) {
        LayerState ls;
        ls.weight = c.layers[l].weight;
        m_layers.push_back(ls);
        auto& perState = m_behaviours[l];
        perState.resize(c.layers[l].states.size());
        for (size_t s = 0; s < c.layers[l].states.size(); ++s) {
            for (auto& def : c.layers[l].states[s].behaviours) {
                if (!def.type || !def.type->factory) continue;
                std::unique_ptr<Component> made = def.type->factory();
                auto* smb = dynamic_cast<StateMachineBehaviour*>(made.get());
                if (!smb) continue;
                // Ownership moves only once the cast has succeeded. A component of another type
                // stays with the unique_ptr and is destroyed when the loop goes on.
                made.release();
                std::shared_ptr<StateMachineBehaviour> owned(smb);
                ReadContext rc;
                // Fields the type does not know are skipped without a message.
                for (auto& [k, v] : def.fields.items())
                    if (const FieldInfo* f = def.type->findField(k)) f->set(*owned, v, rc);
                perState[s].push_back(std::move(owned));
            }
        }
    }
    m_targets.resize(c.paths.size());
    m_targetMissing.assign(c.paths.size(), false);
    return true;
}

void Animator::warnOnce(const std::string& key, const std::string& message) {
    if (m_warned.insert(key).second) Log::warning(message);
}

// Turns a name into an index valid for both m_params and the controller's params, or -1 after a
// warning. The getters answer -1 with false or 0, and the setters do nothing.
int Animator::param(const std::string& name, AnimatorParamType type, const char* what) {
    const AnimatorController* c = boundController();
    int i = c ? c->findParam(name) : -1;
    if (i < 0) {
        warnOnce("param:" + name, "animator on " + gameObject().name() + ": " + what + " of unknown parameter \"" + name +
                                      "\"" + (c ? " (controller " + c->name + ")" : " (no controller)"));
        return -1;
    }
    AnimatorParamType actual = c->params[i].type;
    bool boolish = type == AnimatorParamType::Bool || type == AnimatorParamType::Trigger;
    bool actualBoolish = actual == AnimatorParamType::Bool || actual == AnimatorParamType::Trigger;
    // The leniency goes one way. setBool and getBool also accept a Trigger parameter, but
    // setTrigger and resetTrigger on a Bool parameter are refused, as is any mix of Int and Float.
    if (actual != type && !(boolish && actualBoolish && type == AnimatorParamType::Bool)) {
        warnOnce("kind:" + name, "animator on " + gameObject().name() + ": " + what + " of parameter \"" + name +
                                     "\", which is of another kind");
        return -1;
    }
    return i;
}

// ---- Parameters -------------------------------------------------------------------------------

void Animator::setBool(const std::string& name, bool value) {
    int i = param(name, AnimatorParamType::Bool, "setBool");
    if (i >= 0) m_params[i].b = value;
}

bool Animator::getBool(const std::string& name) {
    int i = param(name, AnimatorParamType::Bool, "getBool");
    return i >= 0 && m_params[i].b;
}

void Animator::setInteger(const std::string& name, int value) {
    int i = param(name, AnimatorParamType::Int, "setInteger");
    if (i >= 0) m_params[i].i = value;
}

int Animator::getInteger(const std::string& name) {
    int i = param(name, AnimatorParamType::Int, "getInteger");
    return i >= 0 ? m_params[i].i : 0;
}

void Animator::setFloat(const std::string& name, float value) {
    int i = param(name, AnimatorParamType::Float, "setFloat");
    // NaN and infinities are dropped and the old value stays; a NaN would make every Greater and
    // Less condition on the parameter fail.
    if (i >= 0 && std::isfinite(value)) m_params[i].f = value;
}

float Animator::getFloat(const std::string& name) {
    int i = param(name, AnimatorParamType::Float, "getFloat");
    return i >= 0 ? m_params[i].f : 0.0f;
}

void Animator::setTrigger(const std::string& name) {
    int i = param(name, AnimatorParamType::Trigger, "setTrigger");
    if (i >= 0) m_params[i].b = true;
}

void Animator::resetTrigger(const std::string& name) {
    int i = param(name, AnimatorParamType::Trigger, "resetTrigger");
    if (i >= 0) m_params[i].b = false;
}

bool Animator::hasParameter(const std::string& name) {
    const AnimatorController* c = boundController();
    return c && c->findParam(name) >= 0;
}

// ---- Layers and states ------------------------------------------------------------------------

int Animator::layerCount() {
    // Binds first, because the layers exist only after a bind. The methods that check an index
    // against layerCount rely on this and may use m_bound once the check has passed.
    boundController();
    return int(m_layers.size());
}

void Animator::setLayerWeight(int layer, float weight) {
    if (layer < 0 || layer >= layerCount()) {
        warnOnce("layer:" + std::to_string(layer),
                 "animator on " + gameObject().name() + ": no layer " + std::to_string(layer));
        return;
    }
    if (std::isfinite(weight)) m_layers[layer].weight = clamp01(weight);
}

float Animator::getLayerWeight(int layer) {
    if (layer < 0 || layer >= layerCount()) return 0.0f;
    return m_layers[layer].weight;
}

std::string Animator::currentStateName(int layer) {
    if (layer < 0 || layer >= layerCount()) return {};
    const LayerState& ls = m_layers[layer];
    // Before the first frame the layer is about to enter its default state.
    int s = ls.state >= 0 ? ls.state : m_bound->layers[layer].defaultState;
    return m_bound->layers[layer].states[s].name;
}

float Animator::currentStateTime(int layer) {
    if (layer < 0 || layer >= layerCount()) return 0.0f;
    return m_layers[layer].time;
}

float Animator::normalizedTime(int layer) {
    if (layer < 0 || layer >= layerCount() || m_layers[layer].state < 0) return 0.0f;
    // Not wrapped for looping states: a motion of length 2 at time 5 gives 2.5, that is, two full
    // rounds and a half.
    return m_layers[layer].time / m_bound->layers[layer].states[m_layers[layer].state].motion.length;
}

bool Animator::play(const std::string& state, int layer) {
    if (layer < 0 || layer >= layerCount()) return false;
    int s = m_bound->layers[layer].findState(state);
    if (s < 0) {
        warnOnce("state:" + state, "animator on " + gameObject().name() + ": no state \"" + state + "\"");
        return false;
    }
    // Asking for the state the layer is already in restarts it, with its exit and enter callbacks.
    // Before the first frame nothing has been entered, so there is no exit, and advance will then
    // not enter the default state.
    if (m_layers[layer].entered) exitState(layer);
    enterState(layer, s);
    return true;
}

void Animator::enterState(int layer, int state) {
    LayerState& ls = m_layers[layer];
    // The layer is fully switched before the callbacks run, so onStateEnter already sees the new
    // state at time 0.
    ls.state = state;
    ls.time = 0;
    ls.entered = true;
    ls.eventsAtZero = true;
    // Shared copies: a callback may swap the controller and with it these instances.
    const uint32_t gen = m_generation;
    auto behaviours = m_behaviours[layer][state];
    for (auto& b : behaviours) {
        b->onStateEnter(*this, layer);
        if (m_generation != gen) return;
    }
}

void Animator::exitState(int layer) {
    LayerState& ls = m_layers[layer];
    if (!ls.entered || ls.state < 0) return;
    // Cleared before the callbacks, so that a nested exit of the same layer returns at the check
    // above and does not report the exit twice. ls.state still names the state being left.
    ls.entered = false;
    const uint32_t gen = m_generation;
    auto behaviours = m_behaviours[layer][ls.state];
    for (auto& b : behaviours) {
        b->onStateExit(*this, layer);
        if (m_generation != gen) return;
    }
}

bool Animator::conditionsHold(const AnimatorTransition& t, const LayerState& ls, const AnimatorState* from) const {
    // Exit time is a fraction of the motion's length, and the small term absorbs rounding: at time
    // 1.8 of length 2 an exitTime of 0.9 is reached. Time is not wrapped, so a looping state stays
    // past its exit time. Without a from state the exit time is not checked.
    if (t.hasExitTime && from && ls.time / from->motion.length + 1e-5f < t.exitTime) return false;
    using Op = AnimatorCondition::Op;
    for (const AnimatorCondition& c : t.conditions) {
        const Slot& p = m_params[c.param];
        bool isInt = m_bound->params[c.param].type == AnimatorParamType::Int;
        float v = isInt ? float(p.i) : p.f;
        bool ok = false;
        switch (c.op) {
            case Op::True: ok = p.b; break;
            case Op::False: ok = !p.b; break;
            // Reads the same flag as True; the difference is that consumeTriggers clears it once
            // the transition is taken.
            case Op::Trigger: ok = p.b; break;
            case Op::Greater: ok = v > c.value; break;
            case Op::Less: ok = v < c.value; break;
            // Integers are compared as integers, with the condition's float value rounded to the
            // nearest one; floats must match exactly.
            case Op::Equals: ok = isInt ? p.i == int(std::lround(c.value)) : v == c.value; break;
            case Op::NotEquals: ok = isInt ? p.i != int(std::lround(c.value)) : v != c.value; break;
        }
        if (!ok) return false;
    }
    return true;
}

// Called only for the transition taken. A trigger whose transition fails on another condition
// therefore stays set for later frames, while one used by layer 0 is already cleared when layer 1
// is checked.
void Animator::consumeTriggers(const AnimatorTransition& t) {
    for (const AnimatorCondition& c : t.conditions)
        if (c.op == AnimatorCondition::Op::Trigger) m_params[c.param].b = false;
}

// ---- Frame ------------------------------------------------------------------------------------

Transform* Animator::target(int path) {
    if (path < 0 || path >= int(m_targets.size())) return nullptr;
    if (Transform* t = m_targets[path].get()) return t;
    // A failed search is remembered until the next bind, so a missing child does not cost a search
    // every frame. A child added later under that path is not picked up before then.
    if (m_targetMissing[path]) return nullptr;
    const std::string& p = m_bound->paths[path];
    Transform* t = findCurveTarget(transform(), p);
    if (!t) {
        m_targetMissing[path] = true;
        warnOnce("path:" + p, "animator on " + gameObject().name() + ": no child \"" + p + "\" for its transform curves");
        return nullptr;
    }
    m_targets[path] = Ref<Transform>(t);
    return t;
}

void Animator::applyMotion(const Motion& m, float time, float weight, bool baseLayer) {
    // The base layer applies at full strength whatever weight was set for it; the weight counts
    // from layer 1 on.
    float w = baseLayer ? 1.0f : weight;
    if (w <= 0) return;
    for (const ParamCurve& pc : m.params) {
        float v = pc.curve.evaluate(time);
        // Blends with what earlier layers or setFloat left: 0.2 under a curve value of 1 at weight
        // 0.5 becomes 0.6. At full weight the curve overwrites any value set from outside, each
        // frame. Transitions checked later in the frame see the result.
        m_params[pc.param].f = w >= 1 ? v : lerpf(m_params[pc.param].f, v, w);
    }
    for (const TransformCurve& tc : m.transforms)
        if (Transform* t = target(tc.path)) applyTransformCurve(tc, *t, time, w);
}

// The two times are the state's running time before and after the step, not wrapped to the
// motion's length: a looping motion of length 2 may get 1.9 and 2.1.
void Animator::fireEvents(const Motion& m, float from, float to, bool includeFrom) {
    forEachDueEvent(m, from, to, includeFrom, [&](const AnimationEvent& e) {
        std::string error;
        if (!callAnimationEvent(gameObject(), this, e, error))
            warnOnce("event:" + e.call, "animation event " + e.call + " on " + gameObject().name() + ": " + error);
    });
}

void Animator::advance(float dt) {
    if (!boundController() || m_layers.empty()) return;
    // Holds the controller for the whole call. c, layer, st and m refer into it, and a callback
    // that swaps the controller would otherwise be able to free it under them.
    std::shared_ptr<const AnimatorController> keep = m_bound;
    const AnimatorController& c = *keep;
    const uint32_t gen = m_generation;
    Ref<Animator> self(this);
    for (size_t l = 0; l < c.layers.size(); ++l) {
        // All layers enter their states before any of them moves, so enter callbacks of the first
        // frame come ahead of its events and updates.
        if (!m_layers[l].entered) enterState(int(l), m_layers[l].state >= 0 ? m_layers[l].state : c.layers[l].defaultState);
        if (m_generation != gen || !self) return;
    }
    for (size_t l = 0; l < c.layers.size(); ++l) {
        const AnimatorLayer& layer = c.layers[l];
        LayerState& ls = m_layers[l];
        const int stateBefore = ls.state;
        const AnimatorState& st = layer.states[ls.state];
        const Motion& m = st.motion;
        float prev = ls.time;
        ls.time += dt * st.speed;
        // Only the sampling time is wrapped or clamped. At time 5 and length 2 a loop is sampled
        // at 1 and a one-shot at 2; a time below 0, from a negative speed, is sampled at 0.
        float evalTime = m.loop ? std::fmod(std::max(ls.time, 0.0f), m.length) : clampf(ls.time, 0.0f, m.length);
        applyMotion(m, evalTime, ls.weight, l == 0);
        bool includeZero = ls.eventsAtZero;
        ls.eventsAtZero = false;
        // A layer above the base with weight 0 still moves on, updates its behaviours and takes
        // transitions, but fires no events. Its events at time zero are not kept for later either,
        // as the flag is already cleared.
        if (l == 0 || ls.weight > 0) fireEvents(m, prev, ls.time, includeZero);
        if (m_generation != gen || !self) return;
        // Read after the events: if one of them jumped to another state, the new state's
        // behaviours get this update.
        auto behaviours = m_behaviours[l][ls.state];
        for (auto& b : behaviours) {
            b->onStateUpdate(*this, int(l));
            if (m_generation != gen || !self) return;
        }

        // st still refers to the state before the jump, so its transitions no longer apply; the
        // new state's are first checked next frame.
        if (ls.state != stateBefore) continue;  // an event or callback jumped to another state

        // One transition per layer per frame: any-state ones first, then the state's own.
        const AnimatorTransition* taken = nullptr;
        for (const AnimatorTransition& t : layer.anyState) {
            // Unless the transition allows it, a layer does not re-enter its current state;
            // otherwise it would restart in every frame in which the conditions hold.
            if (t.target == ls.state && !t.canTransitionToSelf) continue;
            if (std::find(t.notFrom.begin(), t.notFrom.end(), ls.state) != t.notFrom.end()) continue;
            if (conditionsHold(t, ls, nullptr)) {
                taken = &t;
                break;
            }
        }
        if (!taken)
            for (const AnimatorTransition& t : st.transitions)
                if (conditionsHold(t, ls, &st)) {
                    taken = &t;
                    break;
                }
        if (taken) {
            // Done before the callbacks, so a trigger that onStateExit or onStateEnter sets again
            // survives for a later transition.
            consumeTriggers(*taken);
            exitState(int(l));
            if (m_generation != gen || !self) return;
            // The new state's curves are first applied next frame; for the rest of this one the
            // pose of the old state stands.
            enterState(int(l), taken->target);
            if (m_generation != gen || !self) return;
        }
    }
}

// ---- System -----------------------------------------------------------------------------------

void AnimatorSystem::add(Animator& a) { m_animators.add(a); }

void AnimatorSystem::remove(Animator& a) { m_animators.remove(a); }

void AnimatorSystem::frameUpdate(World&, float dt) {
    // At time scale 0 every animator holds its pose: pauses and panels freeze the house.
    if (dt > 0) m_animators.forEach([dt](Animator& a) { a.advance(dt); });
    m_animators.tidy();
}

}  // namespace ph
