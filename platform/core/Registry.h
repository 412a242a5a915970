// The type registry: every component type's name, base, factory, fields and the operations
// content may call. One serialisation path (fields through codecs) serves scene files,
// prefabs, copies made by instantiate, scenario steps and probes.
//
//   PH_REGISTER_TYPE(GameManager, "GameManager", ph::Behaviour) {
//       t.field("LevelTasks", &GameManager::LevelTasks);
//       t.op("GameOver", ph::overload<>(&GameManager::GameOver));
//       t.op("GameOver", ph::overload<float>(&GameManager::GameOver));
//   }
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldCodecs.h"
#include "platform/core/Operations.h"

namespace ph {

// ---- Fields and types -----------------------------------------------------------------------

struct FieldInfo {
    std::string name;
    const Codec* codec = nullptr;
    std::function<json(const Component&)> get;
    std::function<void(Component&, const json&, ReadContext&)> set;
    std::function<void(const Component&, Component&, const RemapContext&)> copy;
};

// A setting that no single field's codec can judge (a spawn period that must be above zero, a
// list that may not be empty), by the field's name.
struct SettingProblem {
    std::string field;
    std::string what;
};
using SettingRule = std::function<void(const Component&, std::vector<SettingProblem>& problems)>;

struct TypeInfo {
    std::string name;
    std::type_index cpp = typeid(void);
    std::type_index baseCpp = typeid(void);
    const TypeInfo* base = nullptr;
    std::function<std::unique_ptr<Component>()> factory;  // empty for abstract types
    uint32_t hooks = 0;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    // Extra probe keys ("param:Speed" on Animator); nullopt when the key is unknown.
    std::function<std::optional<json>(Component&, std::string_view key)> probe;
    // Rules over a component's settings: the content check refuses a file that breaks them
    // (at the offending field), and behaviours ask for them again when they start.
    SettingRule settings;

    bool isA(const TypeInfo& other) const;
    // Own and inherited, most derived first.
    const FieldInfo* findField(std::string_view name) const;
    std::vector<const OpInfo*> findOps(std::string_view name) const;
    std::vector<const FieldInfo*> allFields() const;
};

class TypeRegistry {
public:
    static TypeRegistry& instance();
    TypeInfo& add(TypeInfo info, const std::function<void(TypeInfo&)>& describe);
    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index t) const;
    template <class T> const TypeInfo* find() const { return find(std::type_index(typeid(T))); }
    std::vector<const TypeInfo*> all() const;
    // Links bases and runs the deferred descriptions; called on first use.
    void finalize() const;

private:
    struct Pending {
        TypeInfo* info;
        std::function<void(TypeInfo&)> describe;
    };
    mutable std::vector<std::unique_ptr<TypeInfo>> m_types;
    mutable std::vector<Pending> m_pending;
    mutable std::unordered_map<std::string, TypeInfo*> m_byName;
    mutable std::unordered_map<std::type_index, TypeInfo*> m_byCpp;
};

inline const TypeRegistry& types() {
    TypeRegistry::instance().finalize();
    return TypeRegistry::instance();
}

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : m_info(info) {}
    TypeInfo& info() { return m_info; }

    template <class C, class M>
    TypeBuilder& field(std::string name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>, "field of another type");
        FieldInfo f;
        f.name = std::move(name);
        f.codec = &codecOf<M>();
        const Codec* codec = f.codec;
        f.get = [member, codec](const Component& c) {
            return codec->write(&(static_cast<const T&>(c).*member));
        };
        f.set = [member, codec](Component& c, const json& j, ReadContext& ctx) {
            codec->read(j, &(static_cast<T&>(c).*member), ctx);
        };
        f.copy = [member, codec](const Component& s, Component& d, const RemapContext& ctx) {
            codec->copy(&(static_cast<const T&>(s).*member), &(static_cast<T&>(d).*member), ctx);
        };
        m_info.fields.push_back(std::move(f));
        return *this;
    }

    // A field read and written through accessors (`enabled` through setEnabled).
    template <class M>
    TypeBuilder& property(std::string name, std::function<M(const T&)> getter, std::function<void(T&, M)> setter) {
        FieldInfo f;
        f.name = std::move(name);
        f.codec = &codecOf<M>();
        const Codec* codec = f.codec;
        f.get = [getter, codec](const Component& c) {
            M v = getter(static_cast<const T&>(c));
            return codec->write(&v);
        };
        f.set = [setter, codec](Component& c, const json& j, ReadContext& ctx) {
            M v{};
            codec->read(j, &v, ctx);
            setter(static_cast<T&>(c), std::move(v));
        };
        f.copy = [getter, setter](const Component& s, Component& d, const RemapContext&) {
            setter(static_cast<T&>(d), getter(static_cast<const T&>(s)));
        };
        m_info.fields.push_back(std::move(f));
        return *this;
    }

    template <class C, class R, class... A>
    TypeBuilder& op(std::string name, R (C::*fn)(A...)) {
        static_assert(std::is_base_of_v<C, T>, "operation of another type");
        OpInfo o;
        o.name = std::move(name);
        o.params = {detail::ParamTraits<A>::info()...};
        o.result = detail::resultKind<R>();
        o.call = [fn](Component& c, const std::vector<Value>& args) -> Value {
            return callWith(static_cast<T&>(c), fn, args, std::index_sequence_for<A...>{});
        };
        m_info.ops.push_back(std::move(o));
        return *this;
    }

    // t.settings([](const SPAWNER& s, auto& p) { if (!(s.randomTime > 0)) p.push_back({"randomTime", "..."}); });
    TypeBuilder& settings(std::function<void(const T&, std::vector<SettingProblem>&)> fn) {
        m_info.settings = [fn](const Component& c, std::vector<SettingProblem>& p) { fn(static_cast<const T&>(c), p); };
        return *this;
    }

    TypeBuilder& probe(std::function<std::optional<json>(T&, std::string_view)> fn) {
        m_info.probe = [fn](Component& c, std::string_view key) { return fn(static_cast<T&>(c), key); };
        return *this;
    }

private:
    template <class C, class R, class... A, size_t... I>
    static Value callWith(T& self, R (C::*fn)(A...), const std::vector<Value>& args, std::index_sequence<I...>) {
        static const Value none;
        if constexpr (std::is_void_v<R>) {
            (self.*fn)(detail::ParamTraits<A>::get(I < args.size() ? args[I] : none)...);
            return Value();
        } else {
            return detail::toValue((self.*fn)(detail::ParamTraits<A>::get(I < args.size() ? args[I] : none)...));
        }
    }
    TypeInfo& m_info;
};

template <class T, class Base>
struct TypeRegistrar {
    TypeRegistrar(const char* name, void (*describe)(TypeBuilder<T>&)) {
        TypeInfo info;
        info.name = name;
        info.cpp = typeid(T);
        info.baseCpp = typeid(Base);
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T> &&
                      !std::is_same_v<T, Component> && !std::is_same_v<T, Behaviour>)
            info.factory = [] { return std::unique_ptr<Component>(new T()); };
        info.hooks = hookMaskOf<T>();
        TypeRegistry::instance().add(std::move(info), [describe](TypeInfo& ti) {
            TypeBuilder<T> b(ti);
            describe(b);
        });
    }
};

#define PH_CONCAT_INNER(a, b) a##b
#define PH_CONCAT(a, b) PH_CONCAT_INNER(a, b)
// Registers component type T under `name` with base type BASE; the block that follows
// describes its fields and operations through `t`.
#define PH_REGISTER_TYPE(T, NAME, BASE)                                                            \
    static void PH_CONCAT(ph_describe_, __LINE__)(::ph::TypeBuilder<T> & t);                       \
    static const ::ph::TypeRegistrar<T, BASE> PH_CONCAT(ph_registrar_, __LINE__)(                  \
        NAME, &PH_CONCAT(ph_describe_, __LINE__));                                                 \
    static void PH_CONCAT(ph_describe_, __LINE__)([[maybe_unused]] ::ph::TypeBuilder<T> & t)

// ---- Helpers ----------------------------------------------------------------------------------

// Reads a field by name as JSON (probes, tools); nullopt when the component has no such field.
std::optional<json> readField(const Component& c, std::string_view field);
// Writes a field from JSON through its codec; returns an error message, empty on success.
std::string writeField(Component& c, std::string_view field, const json& value, ReadContext& ctx);
// What breaks the setting rules of the component's type and its bases (empty when none does).
std::vector<SettingProblem> settingProblems(const Component& c);
// The same for a component read as `type` (the content check's scratch copies).
std::vector<SettingProblem> settingProblems(const TypeInfo& type, const Component& c);
// The same for a behaviour about to run: each problem is logged once as a warning naming the
// object, and the result tells whether the component may run (no problem found).
bool settingsUsable(const Component& c);
// Copies every registered field of `src` into `dst` (same type).
void copyFields(const Component& src, Component& dst, const RemapContext& ctx);

}  // namespace ph
