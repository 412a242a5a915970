/*
 * Checks, reads, writes, copies and fires the calls that content wires into event lists. check()
 * reports problems against the type registry and, where known, the scene's ids. read() turns each
 * entry into a PersistentCall with its target found and its argument converted, and reports
 * nothing. Receiver and operation are looked up afresh by invokeCall() each time the list fires,
 * so a call that no longer resolves is skipped then.
 */
#include "platform/core/EventList.h"

#include "platform/core/Log.h"

namespace ph {

namespace {

// The object itself can be the receiver of a few calls, as in the level designer's tools.
bool callOnObject(GameObject& go, const std::string& call, const Value& v, bool hasArg) {
    if (call == "setActive" && hasArg) {
        go.setActive(v.asBool());
        return true;
    }
    return false;
}

// Must name the same calls as callOnObject(), or check() would pass a call that does nothing when
// fired.
bool isObjectCall(const std::string& call) { return call == "setActive"; }

// Returns the first component, in the object's order, whose type has the name or derives from it.
// With two that match, the later one is never the receiver. If the name is not registered, only an
// equal type name can match.
Component* findReceiver(GameObject& go, const std::string& typeName) {
    const TypeInfo* want = types().find(typeName);
    for (auto& c : go.components())
        if (c->typeInfo() && (c->typeInfo()->name == typeName || (want && c->typeInfo()->isA(*want)))) return c.get();
    return nullptr;
}

}  // namespace

bool EventList::invokeCall(const PersistentCall& c) {
    GameObject* go = c.target.get();
    if (!go) return false;  // a call whose target is gone is skipped
    if (c.component == "GameObject") return callOnObject(*go, c.call, c.value, c.hasArg);
    Component* receiver = findReceiver(*go, c.component);
    if (!receiver || !receiver->typeInfo()) return false;
    std::vector<Value> args;
    if (c.hasArg) args.push_back(c.value);
    std::string error;
    // Resolved against the receiver's own type, which may be derived from the one the call names.
    const OpInfo* op = resolveOp(*receiver->typeInfo(), c.call, args, &error);
    if (!op) {
        Log::warning("event call skipped: ", error);
        return false;
    }
    op->call(*receiver, args);
    return true;
}

void EventList::invoke() const {
    // Copies: a call may change this very list (a button handler replacing its listeners).
    auto calls = m_calls;
    auto listeners = m_listeners;
    // The result is ignored, so a call that cannot be made does not stop those after it.
    for (auto& c : calls) invokeCall(c);
    // Calling an empty std::function throws, so empty listeners are passed over.
    for (auto& l : listeners)
        if (l) l();
}

bool CodecFor<EventList>::check(const json& j, CheckContext& c) const {
    // Null stands for no calls; read() turns it into an empty list.
    if (j.is_null()) return true;
    if (!j.is_array()) {
        c.expected(expected(), j);
        return false;
    }
    bool ok = true;
    for (size_t i = 0; i < j.size(); ++i) {
        const json& e = j[i];
        // Each entry stops at its first problem, but the loop goes on, so with entries 0 and 2
        // wrong one check reports both.
        ok &= c.at(std::to_string(i), [&]() -> bool {
            if (!e.is_object()) {
                c.expected("an event call {\"target\", \"component\", \"call\", \"arg\"}", e);
                return false;
            }
            // Done before the other tests so that a misspelt key such as "args" is named, rather
            // than passing as a call without an argument.
            for (auto& item : e.items())
                if (const std::string k = item.key(); k != "target" && k != "component" && k != "call" && k != "arg") {
                    c.at(k, [&] {
                        c.fail("unknown key \"" + k + "\" in an event call");
                        return false;
                    });
                    return false;
                }
            // contains() has to come first: operator[] on a const json with a missing key is
            // undefined. rfind with position 0 looks only at the start of the text, so it is a
            // prefix test.
            if (!e.contains("target") || !e["target"].is_string() || e["target"].get<std::string>().rfind('#', 0) != 0) {
                c.at("target", [&] {
                    c.expected("a target \"#id\"", e.value("target", json()));
                    return false;
                });
                return false;
            }
            if (!e.contains("component") || !e["component"].is_string()) {
                c.at("component", [&] {
                    c.expected("a component type name", e.value("component", json()));
                    return false;
                });
                return false;
            }
            if (!e.contains("call") || !e["call"].is_string()) {
                c.at("call", [&] {
                    c.expected("an operation name", e.value("call", json()));
                    return false;
                });
                return false;
            }
            std::string id = e["target"].get<std::string>().substr(1);
            std::string comp = e["component"].get<std::string>();
            std::string call = e["call"].get<std::string>();
            // The presence of the key decides, so "arg": null is an argument whose value is null,
            // not a missing one.
            bool hasArg = e.contains("arg");
            const json arg = hasArg ? e["arg"] : json();
            // Without refs there is no scene to look in, so neither the id nor the object's
            // components are checked; type, operation and argument still are.
            if (c.refs && !c.refs->hasId(id)) {
                c.at("target", [&] {
                    c.fail("dangling reference \"#" + id + "\": no object with that id in " + c.file);
                    return false;
                });
                return false;
            }
            if (comp == "GameObject") {
                // Only true or false will do here; a number such as 1 is refused.
                if (!isObjectCall(call) || !hasArg || !arg.is_boolean()) {
                    c.at("call", [&] {
                        c.fail("GameObject offers only setActive(bool)");
                        return false;
                    });
                    return false;
                }
                return true;
            }
            const TypeInfo* type = types().find(comp);
            if (!type) {
                c.at("component", [&] {
                    c.fail("unknown component type \"" + comp + "\"");
                    return false;
                });
                return false;
            }
            // A component of a derived type satisfies the name of its base, as it does in
            // findReceiver() when the list fires.
            if (c.refs) {
                auto comps = c.refs->componentsOf(id);
                bool has = false;
                for (auto* t : comps) has |= t->isA(*type);
                if (!has) {
                    c.at("component", [&] {
                        c.fail("object \"#" + id + "\" has no " + comp);
                        return false;
                    });
                    return false;
                }
            }
            auto ops = type->findOps(call);
            if (ops.empty()) {
                c.at("call", [&] {
                    c.fail("unknown operation \"" + call + "\" on " + comp);
                    return false;
                });
                return false;
            }
            for (const OpInfo* o : ops) {
                // Overloads are tried in order and the first that fits settles the result. Given
                // f() and f(float), a call with "arg": 2 passes over f() and takes f(float). If
                // checkArg() then refuses the argument, no later overload is tried.
                if (!hasArg && o->params.empty()) return true;
                if (hasArg && o->params.size() == 1 && jsonFitsParam(arg, o->params[0]))
                    // A reference argument must resolve too, an asset's path must name a file.
                    return c.at("arg", [&] { return checkArg(arg, o->params[0], c); });
            }
            // Reached only when no overload fits. The message lists every signature found, unless
            // argRangeProblem() returns a text, which is used instead.
            std::string sigs;
            for (const OpInfo* o : ops) sigs += (sigs.empty() ? "" : ", ") + o->signature();
            const std::string range = hasArg ? argRangeProblem(arg, ops, 0) : std::string();
            c.at(hasArg ? "arg" : "call", [&] {
                if (!range.empty()) c.fail(comp + "." + call + ": " + range);
                else c.fail("no overload of " + comp + "." + call + " takes " +
                            (hasArg ? "the argument " + jsonPreview(arg) : std::string("no argument")) + "; there is " + sigs);
                return false;
            });
            return false;
        });
    }
    return ok;
}

void CodecFor<EventList>::read(const json& j, void* d, ReadContext& ctx) const {
    auto& list = *static_cast<EventList*>(d);
    // Reading replaces the persistent calls instead of adding to them. Listeners added by code
    // stay.
    list.persistentCalls().clear();
    if (!j.is_array()) return;
    for (auto& e : j) {
        if (!e.is_object()) continue;
        PersistentCall pc;
        std::string target = e.value("target", std::string());
        // A lone "#", a missing prefix or no refs leaves the target empty, and invokeCall() then
        // skips the call.
        if (target.size() > 1 && target[0] == '#' && ctx.refs) pc.target = Ref<GameObject>(ctx.refs->object(target.substr(1)));
        pc.component = e.value("component", std::string());
        pc.call = e.value("call", std::string());
        pc.hasArg = e.contains("arg");
        // The JSON is kept beside the converted value so that write() can give the argument back
        // as content had it.
        pc.arg = pc.hasArg ? e["arg"] : json();
        if (pc.hasArg) {
            // Pick the overload the argument fits, and keep the argument in that kind.
            if (const TypeInfo* type = types().find(pc.component)) {
                // Takes the first one-parameter overload that the argument converts to, so the
                // order of registration matters where several would accept it.
                for (const OpInfo* o : type->findOps(pc.call))
                    if (o->params.size() == 1)
                        if (auto v = jsonToArg(pc.arg, o->params[0], ctx.refs)) {
                            pc.value = *v;
                            break;
                        }
            } else if (pc.arg.is_boolean()) {
                // With no registered type there are no overloads to fit, so a boolean is stored
                // directly, the form that setActive on the object itself needs.
                pc.value = Value(pc.arg.get<bool>());
            }
        }
        list.addPersistent(std::move(pc));
    }
}

json CodecFor<EventList>::write(const void* s) const {
    json out = json::array();
    for (auto& c : static_cast<const EventList*>(s)->persistentCalls()) {
        json e = {{"target", c.target ? c.target->name() : std::string("none")}, {"component", c.component}, {"call", c.call}};
        if (c.hasArg) e["arg"] = c.arg;
        out.push_back(e);
    }
    return out;
}

void CodecFor<EventList>::copy(const void* s, void* d, const RemapContext& ctx) const {
    auto& src = *static_cast<const EventList*>(s);
    auto& dst = *static_cast<EventList*>(d);
    // Only persistent calls are copied. The source's runtime listeners are not, and those already
    // in the destination stay.
    dst.persistentCalls().clear();
    // By value, so that remapping changes the copy and leaves the source list alone.
    for (auto c : src.persistentCalls()) {
        // remap() lets a copied list point at copied objects in place of the originals. The cast
        // relies on it returning the same kind of object as it was given.
        if (GameObject* t = c.target.get()) c.target = Ref<GameObject>(static_cast<GameObject*>(ctx.remap(t)));
        // An argument that is itself a reference was resolved when the list was read, so it needs
        // remapping just like the target.
        if (auto* r = std::get_if<Ref<GameObject>>(&c.value.v))
            if (GameObject* o = r->get()) *r = Ref<GameObject>(static_cast<GameObject*>(ctx.remap(o)));
        if (auto* r = std::get_if<Ref<Component>>(&c.value.v))
            if (Component* o = r->get()) *r = Ref<Component>(static_cast<Component*>(ctx.remap(o)));
        dst.addPersistent(std::move(c));
    }
}

}  // namespace ph
