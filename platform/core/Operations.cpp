/*
 * Takes an argument from JSON to a bound call in stages. A shape test decides whether the JSON
 * fits a parameter kind, a load check looks at what references and asset paths point to, and a
 * conversion repeats the shape test before building a Value. Overload choice then works on
 * finished Values rather than JSON, with rules of its own, and the binding's parameter traits do
 * the last step, such as finding a component on an object.
 */
#include "platform/core/Operations.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"

namespace ph {

// ---- Operations -----------------------------------------------------------------------------

std::string ParamInfo::typeName() const {
    if (kind == ValueKind::Component && componentType) {
        const TypeInfo* t = types().find(std::type_index(*componentType));
        return t ? t->name : "component";
    }
    if (kind == ValueKind::Asset && assetKind) return assetKind;
    return valueKindName(kind);
}

std::string OpInfo::signature() const {
    std::string s = name + "(";
    for (size_t i = 0; i < params.size(); ++i) s += (i ? ", " : "") + params[i].typeName();
    return s + ")";
}

// An asset argument names its kind, so a path is never taken for a plain string or for an
// asset of another kind: {"sprite": "sprites/key.png"}. The path, or null when it is not one.
static const json* assetArgPath(const json& j, const ParamInfo& p) {
    // The kind must be the only key: for a sprite parameter both {"clip": "a"} and a sprite object
    // with a second key give null.
    if (!p.assetKind || !j.is_object() || j.size() != 1 || !j.contains(p.assetKind)) return nullptr;
    const json& path = j[p.assetKind];
    return path.is_string() ? &path : nullptr;
}

// A vector argument is written as content writes a position: [x, y, z].
static bool isVectorArg(const json& j) {
    if (!j.is_array() || j.size() != 3) return false;
    for (const json& e : j)
        if (!fitsFloat(e)) return false;
    return true;
}

// Null fits references and assets, where it means empty, but no other kind. For references only
// the form is tested here, not whether the object exists.
bool jsonFitsParam(const json& j, const ParamInfo& p) {
    switch (p.kind) {
        case ValueKind::None: return false;
        case ValueKind::Bool: return j.is_boolean();
        case ValueKind::Int: return fitsInt(j);
        case ValueKind::Float: return fitsFloat(j);
        case ValueKind::String: return j.is_string();
        case ValueKind::Object:
        case ValueKind::Component: {
            std::string id;
            return j.is_null() || refId(j, id, nullptr);
        }
        case ValueKind::Asset: return j.is_null() || assetArgPath(j, p) != nullptr;
        case ValueKind::Vector: return isVectorArg(j);
    }
    return false;
}

std::string argRangeProblem(const json& arg, const std::vector<const OpInfo*>& ops, size_t index) {
    if (!arg.is_number()) return {};
    for (const OpInfo* o : ops) {
        if (index >= o->params.size()) continue;
        ValueKind k = o->params[index].kind;
        // Only whole numbers count as out of range for an int: 3000000000 is reported, while 2.5
        // is the wrong kind of number and passes silently. The first overload that cannot hold the
        // number gives the message, even if a later one could.
        if (k == ValueKind::Int && isWholeNumber(arg) && !fitsInt(arg))
            return "the argument " + jsonPreview(arg) + " does not fit an int (-2147483648..2147483647)";
        if (k == ValueKind::Float && !fitsFloat(arg))
            return "the argument " + jsonPreview(arg) + " does not fit a float (-3.4e38..3.4e38)";
    }
    return {};
}

// Expects an argument that already passed jsonFitsParam, so plain kinds need no more work. A
// component parameter is checked as an object reference.
bool checkArg(const json& j, const ParamInfo& p, CheckContext& c) {
    if (j.is_null()) return true;
    if (p.kind == ValueKind::Object || p.kind == ValueKind::Component) return CodecFor<Ref<GameObject>>().check(j, c);
    if (p.kind == ValueKind::Asset && p.assetCodec) {
        const json* path = assetArgPath(j, p);
        return path && c.at(p.assetKind, [&] { return p.assetCodec->check(*path, c); });
    }
    return true;
}

// Only a misfit gives nullopt. A reference that cannot be resolved, or a call without a resolver,
// becomes an empty object reference instead.
std::optional<Value> jsonToArg(const json& j, const ParamInfo& p, const RefResolver* refs) {
    if (!jsonFitsParam(j, p)) return std::nullopt;
    switch (p.kind) {
        case ValueKind::None: return Value();
        case ValueKind::Bool: return Value(j.get<bool>());
        // A double holds every 32-bit int exactly, so this detour loses nothing.
        case ValueKind::Int: return Value(int(j.get<double>()));
        case ValueKind::Float: return Value(j.get<float>());
        case ValueKind::String: return Value(j.get<std::string>());
        case ValueKind::Object:
        case ValueKind::Component: {
            std::string id, component;
            if (j.is_null() || !refs || !refId(j, id, &component)) return Value(Ref<GameObject>());
            GameObject* go = refs->object(id);
            if (!go) return Value(Ref<GameObject>());
            if (p.kind == ValueKind::Object) return Value(Ref<GameObject>(go));
            // A component named in the reference wins if the object has one of that type name;
            // otherwise the object itself is passed on.
            if (!component.empty()) {
                for (auto& c : go->components())
                    if (c->typeName() == component) return Value(Ref<Component>(c.get()));
            }
            return Value(Ref<GameObject>(go));  // the parameter picks its component from the object
        }
        case ValueKind::Asset: {
            const json* path = j.is_null() ? nullptr : assetArgPath(j, p);
            return Value(AssetPath{path ? path->get<std::string>() : std::string()});
        }
        case ValueKind::Vector: return Value(Vec3{j[0].get<float>(), j[1].get<float>(), j[2].get<float>()});
    }
    return std::nullopt;
}

static bool valueFits(const Value& v, const ParamInfo& p) {
    switch (p.kind) {
        case ValueKind::None: return false;
        case ValueKind::Bool: return v.kind() == ValueKind::Bool;
        case ValueKind::Int:
            // A float passes for an int only when whole: 2.0 does, 2.5 does not.
            return v.kind() == ValueKind::Int || (v.kind() == ValueKind::Float && std::floor(v.asFloat()) == v.asFloat());
        case ValueKind::Float: return v.kind() == ValueKind::Float || v.kind() == ValueKind::Int;
        case ValueKind::String: return v.kind() == ValueKind::String;
        case ValueKind::Object:
        case ValueKind::Component:
            // Object and component stand in for each other, and None is the empty reference.
            // Whether the object has the wanted component shows only at the call.
            return v.kind() == ValueKind::Object || v.kind() == ValueKind::Component || v.kind() == ValueKind::None;
        case ValueKind::Asset: return v.kind() == ValueKind::Asset || v.kind() == ValueKind::None;
        case ValueKind::Vector: return v.kind() == ValueKind::Vector;
    }
    return false;
}

const OpInfo* resolveOp(const TypeInfo& type, std::string_view name, const std::vector<Value>& args, std::string* error) {
    auto ops = type.findOps(name);
    if (ops.empty()) {
        if (error) *error = "no operation \"" + std::string(name) + "\" on " + type.name;
        return nullptr;
    }
    const OpInfo* best = nullptr;
    // Starts below zero so that an overload with no exact match, or with no parameters, can still
    // be chosen.
    int bestScore = -1;
    for (const OpInfo* o : ops) {
        if (o->params.size() != args.size()) continue;
        int score = 0;
        bool ok = true;
        for (size_t i = 0; i < args.size() && ok; ++i) {
            ok = valueFits(args[i], o->params[i]);
            // Exact kinds win: an integer argument prefers an int overload over a float one.
            score += ok && ValueKind(args[i].kind()) == o->params[i].kind;
        }
        // The comparison is strict, so the first overload found keeps a tie: two ints against
        // (int, float) and (float, int) score 1 each.
        if (ok && score > bestScore) {
            best = o;
            bestScore = score;
        }
    }
    if (!best && error) {
        std::string sigs;
        for (const OpInfo* o : ops) sigs += (sigs.empty() ? "" : ", ") + o->signature();
        *error = "no overload of " + type.name + "." + std::string(name) + " takes " + std::to_string(args.size()) +
                 " such argument(s); there is " + sigs;
    }
    return best;
}

}  // namespace ph
