// Scene-wired event lists: persistent calls filled in by the level designer, plus runtime
// listeners added by code. Firing calls the persistent calls in order, then the listeners.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Registry.h"

namespace ph {

struct PersistentCall {
    Ref<GameObject> target;
    std::string component;  // registered type name; "GameObject" for the object itself
    std::string call;       // operation name
    json arg;               // null when the operation takes none
    // Resolved when the list is read: the argument as a Value for the chosen overload.
    Value value;
    bool hasArg = false;
};

class EventList {
public:
    void invoke() const;
    void addListener(std::function<void()> fn) { m_listeners.push_back(std::move(fn)); }
    // Removes the runtime listeners only; the persistent calls stay.
    void removeAllListeners() { m_listeners.clear(); }
    void addPersistent(PersistentCall c) { m_calls.push_back(std::move(c)); }
    const std::vector<PersistentCall>& persistentCalls() const { return m_calls; }
    std::vector<PersistentCall>& persistentCalls() { return m_calls; }
    size_t listenerCount() const { return m_listeners.size(); }
    size_t persistentCount() const { return m_calls.size(); }
    bool empty() const { return m_calls.empty() && m_listeners.empty(); }

    // Calls one persistent call; false when its target is gone or the call does not resolve.
    static bool invokeCall(const PersistentCall& c);

private:
    std::vector<PersistentCall> m_calls;
    std::vector<std::function<void()>> m_listeners;
};

template <> struct CodecFor<EventList> : Codec {
    std::string expected() const override {
        return "an event list (an array of {\"target\", \"component\", \"call\", \"arg\"})";
    }
    bool check(const json& j, CheckContext& c) const override;
    void read(const json& j, void* d, ReadContext& ctx) const override;
    json write(const void* s) const override;
    void copy(const void* s, void* d, const RemapContext& ctx) const override;
};

}  // namespace ph
