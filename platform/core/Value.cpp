/*
 * Reads a variant value as the type the caller wants. Each getter tries the kinds it can convert
 * and otherwise returns a neutral result (false, 0, an empty string, null or the zero vector), so
 * a mismatch is silent and callers who care must check the kind themselves.
 */
#include "platform/core/Value.h"

#include <cmath>

namespace ph {

const char* valueKindName(ValueKind k) {
    switch (k) {
        case ValueKind::None: return "none";
        case ValueKind::Bool: return "bool";
        case ValueKind::Int: return "int";
        case ValueKind::Float: return "float";
        case ValueKind::String: return "string";
        case ValueKind::Object: return "object";
        case ValueKind::Component: return "component";
        case ValueKind::Asset: return "asset";
        case ValueKind::Vector: return "vector";
    }
    return "?";
}

bool Value::asBool() const {
    if (auto* b = std::get_if<bool>(&v)) return *b;
    // Only ints convert here; a float reads as false, even 1.0.
    if (auto* i = std::get_if<int>(&v)) return *i != 0;
    return false;
}

int Value::asInt() const {
    if (auto* i = std::get_if<int>(&v)) return *i;
    // Truncates toward zero, so 2.9 gives 2 and -2.9 gives -2; NaN and infinities give 0.
    if (auto* f = std::get_if<float>(&v)) return std::isfinite(*f) ? int(*f) : 0;
    if (auto* b = std::get_if<bool>(&v)) return *b;
    return 0;
}

float Value::asFloat() const {
    if (auto* f = std::get_if<float>(&v)) return *f;
    if (auto* i = std::get_if<int>(&v)) return float(*i);
    return 0;
}

std::string Value::asString() const {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    return {};
}

GameObject* Value::asObject() const {
    if (auto* o = std::get_if<Ref<GameObject>>(&v)) return o->get();
    // A component stands for the object it sits on; the reference is tested first, as its target
    // may be gone.
    if (auto* c = std::get_if<Ref<Component>>(&v)) return *c ? &(*c)->gameObject() : nullptr;
    return nullptr;
}

Component* Value::asComponent() const {
    if (auto* c = std::get_if<Ref<Component>>(&v)) return c->get();
    return nullptr;
}

std::string Value::asAssetPath() const {
    if (auto* a = std::get_if<AssetPath>(&v)) return a->path;
    return {};
}

Vec3 Value::asVector() const {
    if (auto* v3 = std::get_if<Vec3>(&v)) return *v3;
    return Vec3::zero();
}

}  // namespace ph
