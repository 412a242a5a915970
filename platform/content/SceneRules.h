// Small readers for whole-scene rules (`prankhouse check`): what a prepared scene's component
// descriptions hold, before any object is built. The game folders' load checks share them.
#pragma once

#include <string>
#include <string_view>

#include "platform/content/SceneLoader.h"
#include "platform/core/Registry.h"

namespace ph::rules {

// The value written for `field`, with what it was read against; null when content left it out.
inline const FieldValue* fieldOf(const ComponentDesc& c, std::string_view field) {
    for (const FieldValue& v : c.values)
        if (v.field && v.field->name == field) return &v;
    return nullptr;
}

inline const json* valueOf(const ComponentDesc& c, std::string_view field) {
    const FieldValue* v = fieldOf(c, field);
    return v ? v->value : nullptr;
}

inline bool isSet(const ComponentDesc& c, std::string_view field) {
    const json* v = valueOf(c, field);
    return v && !v->is_null();
}

// The description is of type T or one derived from it.
template <class T> bool is(const ComponentDesc& c) {
    const TypeInfo* t = types().find<T>();
    return c.type && t && c.type->isA(*t);
}

template <class T> bool has(const ObjectDesc& o) {
    for (const ComponentDesc& c : o.components)
        if (is<T>(c)) return true;
    return false;
}

// Every object of the scene, depth first, with its JSON pointer in the scene file
// ("/objects/0/children/2").
template <class F> void forEachObject(const PreparedScene& scene, F&& fn) {
    auto walk = [&](auto& self, const ObjectDesc& o, const std::string& pointer) -> void {
        fn(o, pointer);
        for (size_t i = 0; i < o.children.size(); ++i) self(self, *o.children[i], pointer + "/children/" + std::to_string(i));
    };
    for (size_t i = 0; i < scene.roots.size(); ++i) walk(walk, *scene.roots[i], "/objects/" + std::to_string(i));
}

}  // namespace ph::rules
