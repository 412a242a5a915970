/*
 * Gathers type descriptions while static registrars run, then links them on the first lookup.
 * Registration order across source files is not fixed, so add only stores a type and its describe
 * callback; finalize later fills the lookup maps, joins each type to its base and runs the
 * callbacks. Lookups by name then walk the base chain. The free functions below use those fields
 * to read, check, write and copy components.
 */
#include "platform/core/Registry.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace ph {

// ---- Types ---------------------------------------------------------------------

bool TypeInfo::isA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

const FieldInfo* TypeInfo::findField(std::string_view n) const {
    // The walk starts at the type itself, so a field declared again in a derived type wins over
    // the base one of the same name.
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

std::vector<const OpInfo*> TypeInfo::findOps(std::string_view n) const {
    std::vector<const OpInfo*> out;
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& o : t->ops)
            if (o.name == n) {
                // A derived type's overload hides a base one with the same parameters.
                bool hidden = std::any_of(out.begin(), out.end(), [&](const OpInfo* d) {
                    // Only the parameter kinds count, not the result. A derived GameOver(float)
                    // hides a base GameOver(float), while a base GameOver() with no parameters is
                    // still returned.
                    if (d->params.size() != o.params.size()) return false;
                    for (size_t i = 0; i < o.params.size(); ++i)
                        if (d->params[i].kind != o.params[i].kind) return false;
                    return true;
                });
                if (!hidden) out.push_back(&o);
            }
    return out;
}

std::vector<const FieldInfo*> TypeInfo::allFields() const {
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = this; t; t = t->base) chain.push_back(t);
    std::vector<const FieldInfo*> out;
    // Walks the chain backwards so that base fields come before derived ones, each type's own in
    // the order it described them.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (auto& f : (*it)->fields) out.push_back(&f);
    return out;
}

TypeRegistry& TypeRegistry::instance() {
    static TypeRegistry r;
    return r;
}

TypeInfo& TypeRegistry::add(TypeInfo info, const std::function<void(TypeInfo&)>& describe) {
    auto owned = std::make_unique<TypeInfo>(std::move(info));
    // The map entries, the base links and the returned reference all point at this object. Each
    // TypeInfo has its own allocation, so they stay valid when m_types grows.
    TypeInfo* t = owned.get();
    m_types.push_back(std::move(owned));
    m_pending.push_back({t, describe});
    return *t;
}

void TypeRegistry::finalize() const {
    if (m_pending.empty()) return;
    // The list is emptied before any callback runs: a callback that looks up a type enters
    // finalize again and must find nothing pending, or it would recurse.
    auto pending = std::move(m_pending);
    m_pending.clear();
    for (auto& t : m_types) {
        // When two types share a name, the one added later is found by it.
        m_byName[t->name] = t.get();
        m_byCpp[t->cpp] = t.get();
    }
    for (auto& t : m_types)
        if (!t->base) {
            auto it = m_byCpp.find(t->baseCpp);
            // An unregistered base leaves the link null, and a later finalize with new types tries
            // again. A type that names itself as its base also gets null, since a link to itself
            // would make every walk up the chain endless.
            t->base = it == m_byCpp.end() || it->second == t.get() ? nullptr : it->second;
        }
    for (auto& p : pending) p.describe(*p.info);
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    finalize();
    auto it = m_byName.find(std::string(name));
    return it == m_byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index t) const {
    finalize();
    auto it = m_byCpp.find(t);
    return it == m_byCpp.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
    finalize();
    std::vector<const TypeInfo*> out;
    for (auto& t : m_types) out.push_back(t.get());
    return out;
}

std::optional<json> readField(const Component& c, std::string_view field) {
    if (!c.typeInfo()) return std::nullopt;
    const FieldInfo* f = c.typeInfo()->findField(field);
    if (!f) return std::nullopt;
    return f->get(c);
}

std::string writeField(Component& c, std::string_view field, const json& value, ReadContext& ctx) {
    if (!c.typeInfo()) return "component type is not registered";
    const FieldInfo* f = c.typeInfo()->findField(field);
    if (!f) return "no field \"" + std::string(field) + "\" on " + c.typeInfo()->name;
    std::vector<std::string> errors;
    CheckContext check;
    check.file = "value";
    check.errors = &errors;
    // The check runs before set, so a refused value leaves the component untouched. Only the first
    // error is reported.
    if (!f->codec->check(value, check)) return errors.empty() ? "bad value" : errors.front();
    f->set(c, value, ctx);
    return {};
}

std::vector<SettingProblem> settingProblems(const TypeInfo& type, const Component& c) {
    std::vector<SettingProblem> problems;
    // Rules add up along the chain: a derived type's rule runs first and does not replace its
    // base's.
    for (const TypeInfo* t = &type; t; t = t->base)
        if (t->settings) t->settings(c, problems);
    return problems;
}

std::vector<SettingProblem> settingProblems(const Component& c) {
    return c.typeInfo() ? settingProblems(*c.typeInfo(), c) : std::vector<SettingProblem>{};
}

bool settingsUsable(const Component& c) {
    auto problems = settingProblems(c);
    for (auto& p : problems)
        Log::warning(c.typeName(), " on '", c.gameObject().name(), "': ", p.field, ": ", p.what, "; it does nothing");
    return problems.empty();
}

void copyFields(const Component& src, Component& dst, const RemapContext& ctx) {
    if (!src.typeInfo()) return;
    // The fields come from the type of src, and their copy functions cast dst to it unchecked, so
    // dst must be of that type or derived from it.
    for (const FieldInfo* f : src.typeInfo()->allFields()) f->copy(src, dst, ctx);
}

}  // namespace ph
