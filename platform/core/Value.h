// Arguments of operations called from content: event lists, scenario calls, delayed calls.
#pragma once

#include <string>
#include <variant>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace ph {

enum class ValueKind { None, Bool, Int, Float, String, Object, Component, Asset, Vector };

// An asset argument (a sprite, a clip, a material...) as content writes it: its path relative
// to content/. The parameter turns it into its asset reference, which loads on first use.
struct AssetPath {
    std::string path;
    bool operator==(const AssetPath&) const = default;
};

const char* valueKindName(ValueKind k);

struct Value {
    std::variant<std::monostate, bool, int, float, std::string, Ref<GameObject>, Ref<Component>, AssetPath, Vec3> v;

    Value() = default;
    Value(bool b) : v(b) {}
    Value(int i) : v(i) {}
    Value(float f) : v(f) {}
    Value(std::string s) : v(std::move(s)) {}
    Value(const char* s) : v(std::string(s)) {}
    Value(Ref<GameObject> o) : v(o) {}
    Value(Ref<Component> c) : v(c) {}
    Value(AssetPath a) : v(std::move(a)) {}
    Value(Vec3 vec) : v(vec) {}

    ValueKind kind() const { return ValueKind(v.index()); }
    bool isNone() const { return v.index() == 0; }
    bool asBool() const;
    int asInt() const;
    float asFloat() const;
    std::string asString() const;
    GameObject* asObject() const;
    Component* asComponent() const;
    // The path of an asset argument; empty for "none" and for values of other kinds.
    std::string asAssetPath() const;
    // A vector argument; zero for values of other kinds.
    Vec3 asVector() const;
};

}  // namespace ph
