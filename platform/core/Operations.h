// Operation bindings: the member functions content may call (event lists, timeline signals,
// scenario "call" steps), with their parameter kinds, how an argument in a file is checked and
// turned into a Value, and how the overload that fits some arguments is chosen.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/FieldCodecs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/Value.h"

namespace ph {

struct ParamInfo {
    ValueKind kind = ValueKind::None;
    const std::type_info* componentType = nullptr;  // for ValueKind::Component
    // For ValueKind::Asset: the asset kind ("sprite", "clip", ...) that names the argument in
    // content ({"sprite": "sprites/key.png"}), and the field codec that checks its path.
    const char* assetKind = nullptr;
    const Codec* assetCodec = nullptr;
    std::string typeName() const;
};

struct OpInfo {
    std::string name;
    std::vector<ParamInfo> params;
    ValueKind result = ValueKind::None;
    std::function<Value(Component&, const std::vector<Value>&)> call;
    std::string signature() const;
};

// Picks one overload of an operation: ph::overload<float>(&GameManager::GameOver).
template <class... A>
struct Overload {
    template <class C, class R> constexpr auto operator()(R (C::*f)(A...)) const { return f; }
};
template <class... A> inline constexpr Overload<A...> overload{};

namespace detail {

template <class P> struct ParamTraits;
template <> struct ParamTraits<bool> {
    static ParamInfo info() { return {ValueKind::Bool}; }
    static bool get(const Value& v) { return v.asBool(); }
};
template <> struct ParamTraits<int> {
    static ParamInfo info() { return {ValueKind::Int}; }
    static int get(const Value& v) { return v.asInt(); }
};
template <> struct ParamTraits<float> {
    static ParamInfo info() { return {ValueKind::Float}; }
    static float get(const Value& v) { return v.asFloat(); }
};
template <> struct ParamTraits<std::string> {
    static ParamInfo info() { return {ValueKind::String}; }
    static std::string get(const Value& v) { return v.asString(); }
};
template <> struct ParamTraits<const std::string&> : ParamTraits<std::string> {};
template <> struct ParamTraits<Vec3> {
    static ParamInfo info() { return {ValueKind::Vector}; }
    static Vec3 get(const Value& v) { return v.asVector(); }
};
template <> struct ParamTraits<GameObject*> {
    static ParamInfo info() { return {ValueKind::Object}; }
    static GameObject* get(const Value& v) { return v.asObject(); }
};
template <class T> struct ParamTraits<T*> {
    static_assert(std::is_base_of_v<Component, T>, "operation parameters are components or objects");
    static ParamInfo info() { return {ValueKind::Component, &typeid(T)}; }
    static T* get(const Value& v) {
        if (Component* c = v.asComponent()) return dynamic_cast<T*>(c);
        // An object passed where a component is asked for gives that object's component.
        if (GameObject* o = v.asObject()) {
            if constexpr (std::is_same_v<T, Transform>) return &o->transform();
            else return o->getComponent<T>();
        }
        return nullptr;
    }
};

template <class R> ValueKind resultKind() {
    if constexpr (std::is_void_v<R>) return ValueKind::None;
    else if constexpr (std::is_same_v<R, bool>) return ValueKind::Bool;
    else if constexpr (std::is_same_v<R, int>) return ValueKind::Int;
    else if constexpr (std::is_same_v<R, float>) return ValueKind::Float;
    else if constexpr (std::is_same_v<R, std::string>) return ValueKind::String;
    else return ValueKind::None;
}

template <class R> Value toValue(R&& r) {
    using D = std::decay_t<R>;
    if constexpr (std::is_same_v<D, bool> || std::is_same_v<D, int> || std::is_same_v<D, float> ||
                  std::is_same_v<D, std::string>)
        return Value(r);
    else
        return Value();
}

}  // namespace detail

// Finds the overload of `name` on `type` that takes `args`; null with `error` set otherwise.
const OpInfo* resolveOp(const TypeInfo& type, std::string_view name, const std::vector<Value>& args, std::string* error);
// Turns a JSON argument into a Value for a parameter of the given kind.
std::optional<Value> jsonToArg(const json& j, const ParamInfo& p, const RefResolver* refs);
// Whether a JSON argument fits a parameter kind (used to pick an overload).
bool jsonFitsParam(const json& j, const ParamInfo& p);
// Checks an argument that fits `p` the way a field of its kind is checked at load: references
// must name an object of the file, asset paths must stay inside content/ and name a file.
bool checkArg(const json& j, const ParamInfo& p, CheckContext& c);
// What is wrong with argument `index` when it is a number some overload takes but too large
// for that parameter's type ("the argument 1e+30 does not fit an int (...)"), or empty.
std::string argRangeProblem(const json& arg, const std::vector<const OpInfo*>& ops, size_t index);

}  // namespace ph
