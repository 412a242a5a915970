// Scene content is wired by hand. When an operation finds a reference it needs missing, it says
// so in one error line that names the behaviour, its object and the field, and skips what needed
// it. Operations run every frame or on every tap, so each behaviour says it once per field.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

class ReportOnce {
public:
    // "<Type> on '<object>': <what>", the first time `key` comes up for this behaviour.
    void error(const ph::Component& owner, std::string_view key, std::string_view what) {
        for (const std::string& k : m_said)
            if (k == key) return;
        m_said.emplace_back(key);
        ph::Log::error(owner.typeName(), " on '", owner.gameObject().name(), "': ", what);
    }
    // The target of `ref`, or null with "<field> is not set" said once.
    template <class T> T* need(const ph::Ref<T>& ref, const ph::Component& owner, std::string_view field) {
        T* p = ref.get();
        if (!p) error(owner, field, std::string(field) + " is not set");
        return p;
    }

private:
    std::vector<std::string> m_said;
};
