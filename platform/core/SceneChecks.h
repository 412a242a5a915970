// Scene content is set by hand, and stored indexes can be edited by hand too. A behaviour that
// finds a reference missing or an index outside an array says so in one error line naming
// itself, its object and the field, then skips what needed it and goes on with the rest:
//
//   GameManager on 'Level': TaskPanel: not set
//   GameManager on 'Level': LevelTasks: index 12 is outside the array (10 entries)
//   TimelineManager on 'Registry': CutscenesShowObject[2]: not set
//
// Every game folder reports its scene errors through these helpers; what runs every frame or on
// every tap says each thing once through a ReportOnce.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace ph {

// Who reports: a behaviour, named "<Type> on '<object>'" when a line is written, or that name
// taken ahead of time (for a routine that reports on a behaviour's behalf).
class SceneOwner {
public:
    SceneOwner(const Component& c) : m_component(&c) {}
    explicit SceneOwner(std::string_view label) : m_label(label) {}
    std::string label() const {
        if (!m_component) return std::string(m_label);
        return m_component->typeName() + " on '" + m_component->gameObject().name() + "'";
    }

private:
    const Component* m_component = nullptr;
    std::string_view m_label;
};

// "<Type> on '<object>': <what>: <problem>", at the error level.
inline void sceneError(const SceneOwner& who, std::string_view what, std::string_view problem) {
    Log::error(who.label(), ": ", what, ": ", problem);
}

// The target of a reference, or null (with one error naming the field) when it is not set.
template <class T>
T* required(const Ref<T>& ref, const SceneOwner& who, std::string_view field) {
    T* p = ref.get();
    if (!p) sceneError(who, field, "not set");
    return p;
}

// The entry at `index`, or null (with one error naming the array and the index) when the index
// lies outside the array.
template <class T>
const T* arrayEntry(const std::vector<T>& array, int index, const SceneOwner& who, std::string_view arrayName) {
    if (index < 0 || size_t(index) >= array.size()) {
        sceneError(who, arrayName,
                   "index " + std::to_string(index) + " is outside the array (" + std::to_string(array.size()) + " entries)");
        return nullptr;
    }
    return &array[size_t(index)];
}

// The referenced entry at `index` of an array of references, checked both ways.
template <class T>
T* requiredEntry(const std::vector<Ref<T>>& array, int index, const SceneOwner& who, std::string_view arrayName) {
    const Ref<T>* r = arrayEntry(array, index, who, arrayName);
    if (!r) return nullptr;
    T* p = r->get();
    if (!p) sceneError(who, std::string(arrayName) + "[" + std::to_string(index) + "]", "not set");
    return p;
}

// The same for operations that run every frame or on every tap: each behaviour keeps one and
// says each thing once.
class ReportOnce {
public:
    // "<Type> on '<object>': <message>", the first time `key` comes up.
    void error(const SceneOwner& who, std::string_view key, std::string_view message) {
        if (firstTime(key)) Log::error(who.label(), ": ", message);
    }
    // The target of `ref`, or null with "<field>: not set" said once.
    template <class T> T* need(const Ref<T>& ref, const SceneOwner& who, std::string_view field) {
        T* p = ref.get();
        if (!p && firstTime(field)) sceneError(who, field, "not set");
        return p;
    }

private:
    bool firstTime(std::string_view key) {
        for (const std::string& k : m_said)
            if (k == key) return false;
        m_said.emplace_back(key);
        return true;
    }
    std::vector<std::string> m_said;
};

// Switches a referenced scene object on or off; a missing reference is reported and skipped.
inline void setActiveIfSet(const Ref<GameObject>& ref, bool active, const SceneOwner& who, std::string_view field) {
    if (GameObject* o = required(ref, who, field)) o->setActive(active);
}

}  // namespace ph
