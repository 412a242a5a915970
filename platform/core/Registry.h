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
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Component.h"
#include "platform/core/Curve.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Value.h"

namespace ph {

using json = nlohmann::json;

struct TypeInfo;

// ---- Contexts -------------------------------------------------------------------------------

// What a loader knows about the objects of the file being checked: ids and component types.
class RefIndex {
public:
    virtual ~RefIndex() = default;
    virtual bool hasId(std::string_view id) const = 0;
    // The registered component types on the object with that id (empty when unknown).
    virtual std::vector<const TypeInfo*> componentsOf(std::string_view id) const = 0;
};

struct CheckContext {
    std::string file;
    std::string pointer;  // JSON pointer of the value being checked
    const RefIndex* refs = nullptr;
    std::vector<std::string>* errors = nullptr;
    std::string contentRoot;  // folder that asset paths are relative to

    void fail(const std::string& what) const;
    void expected(const std::string& what, const json& got) const;
    // Checks a child value under pointer + "/" + key.
    template <class F> bool at(const std::string& key, F&& f) {
        std::string saved = pointer;
        pointer += '/';
        pointer += escapePointer(key);
        bool ok = f();
        pointer = saved;
        return ok;
    }
    static std::string escapePointer(const std::string& key);
};

// Resolves references while fields are read into live (or dormant) objects.
class RefResolver {
public:
    virtual ~RefResolver() = default;
    virtual GameObject* object(std::string_view id) const = 0;
};

struct ReadContext {
    const RefResolver* refs = nullptr;
};

// Maps originals to copies while instantiate copies a subtree.
struct RemapContext {
    std::unordered_map<const Object*, Object*> map;
    Object* remap(Object* o) const {
        auto it = map.find(o);
        return it == map.end() ? o : it->second;
    }
};

// ---- Codecs ---------------------------------------------------------------------------------

class Codec {
public:
    virtual ~Codec() = default;
    // What a value of this kind looks like, for error messages: "a number".
    virtual std::string expected() const = 0;
    virtual bool check(const json& j, CheckContext& ctx) const = 0;
    // Assumes check() passed; reads leniently otherwise.
    virtual void read(const json& j, void* dst, ReadContext& ctx) const = 0;
    virtual json write(const void* src) const = 0;
    virtual void copy(const void* src, void* dst, const RemapContext& ctx) const = 0;
};

// Specialise CodecFor<T> to give a field type its codec (see the ones below).
template <class T, class Enable = void> struct CodecFor;

template <class T> const Codec& codecOf() {
    static const CodecFor<T> codec;
    return codec;
}

template <class T> class SimpleCodec : public Codec {
public:
    void copy(const void* src, void* dst, const RemapContext&) const override {
        *static_cast<T*>(dst) = *static_cast<const T*>(src);
    }
};

template <> struct CodecFor<bool> : SimpleCodec<bool> {
    std::string expected() const override { return "a boolean"; }
    bool check(const json& j, CheckContext& c) const override {
        if (j.is_boolean()) return true;
        c.expected(expected(), j);
        return false;
    }
    void read(const json& j, void* d, ReadContext&) const override { *static_cast<bool*>(d) = j.is_boolean() && j.get<bool>(); }
    json write(const void* s) const override { return *static_cast<const bool*>(s); }
};

template <> struct CodecFor<int> : SimpleCodec<int> {
    std::string expected() const override { return "a whole number"; }
    bool check(const json& j, CheckContext& c) const override;
    void read(const json& j, void* d, ReadContext&) const override;
    json write(const void* s) const override { return *static_cast<const int*>(s); }
};

template <> struct CodecFor<float> : SimpleCodec<float> {
    std::string expected() const override { return "a number"; }
    bool check(const json& j, CheckContext& c) const override;
    void read(const json& j, void* d, ReadContext&) const override {
        *static_cast<float*>(d) = j.is_number() ? j.get<float>() : 0.0f;
    }
    json write(const void* s) const override { return *static_cast<const float*>(s); }
};

template <> struct CodecFor<std::string> : SimpleCodec<std::string> {
    std::string expected() const override { return "a string"; }
    bool check(const json& j, CheckContext& c) const override {
        if (j.is_string()) return true;
        c.expected(expected(), j);
        return false;
    }
    void read(const json& j, void* d, ReadContext&) const override {
        *static_cast<std::string*>(d) = j.is_string() ? j.get<std::string>() : std::string();
    }
    json write(const void* s) const override { return *static_cast<const std::string*>(s); }
};

template <> struct CodecFor<Vec2> : SimpleCodec<Vec2> {
    std::string expected() const override { return "an array of 2 numbers"; }
    bool check(const json& j, CheckContext& c) const override;
    void read(const json& j, void* d, ReadContext&) const override;
    json write(const void* s) const override;
};

template <> struct CodecFor<Vec3> : SimpleCodec<Vec3> {
    std::string expected() const override { return "an array of 3 numbers"; }
    bool check(const json& j, CheckContext& c) const override;
    void read(const json& j, void* d, ReadContext&) const override;
    json write(const void* s) const override;
};

// Rotations are Euler degrees in files.
template <> struct CodecFor<Quat> : SimpleCodec<Quat> {
    std::string expected() const override { return "an array of 3 numbers (Euler degrees)"; }
    bool check(const json& j, CheckContext& c) const override;
    void read(const json& j, void* d, ReadContext&) const override;
    json write(const void* s) const override;
};

// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <> struct CodecFor<Color> : SimpleCodec<Color> {
    std::string expected() const override { return "a colour ([r, g, b, a] or \"#rrggbbaa\")"; }
    bool check(const json& j, CheckContext& c) const override;
    void read(const json& j, void* d, ReadContext&) const override;
    json write(const void* s) const override;
};

// Curves: [[time, value], ...] (straight segments) or [{"t":, "v":, "in":, "out":}, ...].
template <> struct CodecFor<Curve> : SimpleCodec<Curve> {
    std::string expected() const override { return "a curve (an array of [time, value] pairs)"; }
    bool check(const json& j, CheckContext& c) const override;
    void read(const json& j, void* d, ReadContext&) const override;
    json write(const void* s) const override;
};

// Layer masks: a number, or a list of layer names / numbers.
struct LayerMask {
    uint32_t bits = ~0u;
    bool contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
    bool operator==(const LayerMask&) const = default;
};
template <> struct CodecFor<LayerMask> : SimpleCodec<LayerMask> {
    std::string expected() const override { return "a layer mask (a number or a list of layer names)"; }
    bool check(const json& j, CheckContext& c) const override;
    void read(const json& j, void* d, ReadContext&) const override;
    json write(const void* s) const override { return static_cast<const LayerMask*>(s)->bits; }
};

// ---- Enumerations ---------------------------------------------------------------------------

struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, int>> values;
    const std::string* nameOf(int v) const;
    std::optional<int> valueOf(std::string_view n) const;
};

template <class E> struct EnumTraits;  // specialised by PH_ENUM

class EnumCodecBase : public Codec {
public:
    explicit EnumCodecBase(const EnumInfo& info) : m_info(info) {}
    std::string expected() const override;
    bool check(const json& j, CheckContext& c) const override;
protected:
    int readInt(const json& j) const;
    json writeInt(int v) const;
    const EnumInfo& m_info;
};

template <class E>
struct CodecFor<E, std::enable_if_t<std::is_enum_v<E>>> : EnumCodecBase {
    CodecFor() : EnumCodecBase(EnumTraits<E>::info()) {}
    void read(const json& j, void* d, ReadContext&) const override { *static_cast<E*>(d) = E(readInt(j)); }
    json write(const void* s) const override { return writeInt(int(*static_cast<const E*>(s))); }
    void copy(const void* s, void* d, const RemapContext&) const override { *static_cast<E*>(d) = *static_cast<const E*>(s); }
};

// PH_ENUM(states, {"PATROL", 0}, {"CHASE", 1})
#define PH_ENUM(E, ...)                                                  \
    template <> struct ph::EnumTraits<E> {                               \
        static const ::ph::EnumInfo& info() {                            \
            static const ::ph::EnumInfo i{#E, {__VA_ARGS__}};            \
            return i;                                                    \
        }                                                                \
    }

// ---- References -----------------------------------------------------------------------------

class RefCodecBase : public Codec {
public:
    // `target` is the registered type the reference must point to (null for GameObject).
    RefCodecBase(bool toObject, const std::type_info& t) : m_toObject(toObject), m_cpp(t) {}
    std::string expected() const override;
    bool check(const json& j, CheckContext& c) const override;
protected:
    Object* resolve(const json& j, ReadContext& ctx, const std::function<Object*(GameObject&)>& pick) const;
    static json writeObject(const Object* o);
    bool m_toObject;
    const std::type_info& m_cpp;
};

template <class T>
struct CodecFor<Ref<T>> : RefCodecBase {
    CodecFor() : RefCodecBase(std::is_same_v<T, GameObject>, typeid(T)) {}
    void read(const json& j, void* d, ReadContext& ctx) const override {
        Object* o = resolve(j, ctx, [&](GameObject& go) -> Object* {
            if constexpr (std::is_same_v<T, GameObject>) return &go;
            else if constexpr (std::is_same_v<T, Transform>) return &go.transform();
            else return pickComponent(go, j);
        });
        *static_cast<Ref<T>*>(d) = Ref<T>(dynamic_cast<T*>(o));
    }
    json write(const void* s) const override { return writeObject(static_cast<const Ref<T>*>(s)->get()); }
    void copy(const void* s, void* d, const RemapContext& ctx) const override {
        T* src = static_cast<const Ref<T>*>(s)->get();
        *static_cast<Ref<T>*>(d) = Ref<T>(src ? dynamic_cast<T*>(ctx.remap(src)) : nullptr);
    }
private:
    static Object* pickComponent(GameObject& go, const json& j) {
        if (j.is_object() && j.contains("component") && j["component"].is_string()) {
            for (auto& c : go.components())
                if (auto* t = dynamic_cast<T*>(c.get()); t && c->typeName() == j["component"].get<std::string>())
                    return c.get();
        }
        return go.getComponent<T>();
    }
};

// ---- Arrays ---------------------------------------------------------------------------------

template <class T>
struct CodecFor<std::vector<T>> : Codec {
    std::string expected() const override { return "an array of " + codecOf<T>().expected(); }
    bool check(const json& j, CheckContext& c) const override {
        if (!j.is_array()) {
            c.expected("an array", j);
            return false;
        }
        bool ok = true;
        for (size_t i = 0; i < j.size(); ++i)
            ok &= c.at(std::to_string(i), [&] { return codecOf<T>().check(j[i], c); });
        return ok;
    }
    void read(const json& j, void* d, ReadContext& ctx) const override {
        auto& v = *static_cast<std::vector<T>*>(d);
        v.clear();
        if (!j.is_array()) return;
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            T item{};
            codecOf<T>().read(j[i], &item, ctx);
            v[i] = std::move(item);
        }
    }
    json write(const void* s) const override {
        json out = json::array();
        for (auto& item : *static_cast<const std::vector<T>*>(s)) out.push_back(codecOf<T>().write(&item));
        return out;
    }
    void copy(const void* s, void* d, const RemapContext& ctx) const override {
        auto& src = *static_cast<const std::vector<T>*>(s);
        auto& dst = *static_cast<std::vector<T>*>(d);
        dst.clear();
        dst.resize(src.size());
        for (size_t i = 0; i < src.size(); ++i) codecOf<T>().copy(&src[i], &dst[i], ctx);
    }
};

// ---- Fields and operations ------------------------------------------------------------------

struct FieldInfo {
    std::string name;
    const Codec* codec = nullptr;
    std::function<json(const Component&)> get;
    std::function<void(Component&, const json&, ReadContext&)> set;
    std::function<void(const Component&, Component&, const RemapContext&)> copy;
};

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
// Copies every registered field of `src` into `dst` (same type).
void copyFields(const Component& src, Component& dst, const RemapContext& ctx);

// Finds the overload of `name` on `type` that takes `args`; null with `error` set otherwise.
const OpInfo* resolveOp(const TypeInfo& type, std::string_view name, const std::vector<Value>& args, std::string* error);
// Turns a JSON argument into a Value for a parameter of the given kind.
std::optional<Value> jsonToArg(const json& j, const ParamInfo& p, const RefResolver* refs);
// Whether a JSON argument fits a parameter kind (used to pick an overload).
bool jsonFitsParam(const json& j, const ParamInfo& p);
// Checks an argument that fits `p` the way a field of its kind is checked at load: references
// must name an object of the file, asset paths must stay inside content/ and name a file.
bool checkArg(const json& j, const ParamInfo& p, CheckContext& c);

}  // namespace ph
