// Scene content is set by hand, and stored indexes can be edited by hand too. These helpers
// turn a missing reference or an index outside an array into one clear error line, so the
// operation that needed it skips that step and goes on with the rest.
#pragma once

#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace flow {

// The entry at `index`, or null (with one error naming the array and the index) when the index
// lies outside the array.
template <class T>
const T* entry(const std::vector<T>& array, int index, std::string_view owner, std::string_view arrayName) {
    if (index < 0 || size_t(index) >= array.size()) {
        ph::Log::error(owner, ": index ", index, " is outside ", arrayName, " (", array.size(), " entries)");
        return nullptr;
    }
    return &array[size_t(index)];
}

// The target of a reference, or null with one error naming the field when it is not set.
template <class T>
T* required(const ph::Ref<T>& ref, std::string_view owner, std::string_view field) {
    T* p = ref.get();
    if (!p) ph::Log::error(owner, ": ", field, " is not set");
    return p;
}

// The referenced entry at `index` of an array of references, checked both ways.
template <class T>
T* requiredEntry(const std::vector<ph::Ref<T>>& array, int index, std::string_view owner, std::string_view arrayName) {
    const ph::Ref<T>* r = entry(array, index, owner, arrayName);
    if (!r) return nullptr;
    T* p = r->get();
    if (!p) ph::Log::error(owner, ": ", arrayName, "[", index, "] is not set");
    return p;
}

// Switches a referenced scene object on or off; a missing reference is logged and skipped.
inline void setActive(const ph::Ref<ph::GameObject>& ref, bool active, std::string_view owner, std::string_view field) {
    if (ph::GameObject* o = required(ref, owner, field)) o->setActive(active);
}

}  // namespace flow
