// Field codecs: how a field's value is checked in a content file, read into a component,
// written back as JSON and copied by instantiate. Every field kind has one (scalars, vectors,
// colours, curves, enums, references, arrays of these); a module gives a type of its own a
// codec by specialising CodecFor (asset references, layer masks).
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
#include "platform/core/Json.h"
#include "platform/core/Math.h"

namespace ph {

using json = nlohmann::json;

struct TypeInfo;

// Whether a JSON value is a whole number (1 or 1.0, not 1.5).
bool isWholeNumber(const json& j);
// A whole number an int (32 bits) holds.
bool fitsInt(const json& j);
// A finite number a float holds: content numbers are read as floats, and one past the range
// would turn into infinity, which every setter refuses.
bool fitsFloat(const json& j);
// A reference as files write it, "#id" or {"ref": "#id", "component": "Type"}: the id (without
// '#') and, when asked for, the component named; false when the value is not a reference.
bool refId(const json& j, std::string& id, std::string* component);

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

}  // namespace ph
