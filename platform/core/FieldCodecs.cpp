/*
 * Converts between JSON and field values: numbers, vectors, rotations, colours, curves,
 * enumerations and references. check() adds each problem to the context's error list with its file
 * and JSON pointer. read() reports nothing and falls back to a default where a value does not fit,
 * so mistakes in content show only if check() is run on it. References also need the context's
 * refs: without them check() tests only their form and resolving gives null.
 */
#include "platform/core/FieldCodecs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/Settings.h"

namespace ph {

// ---- Contexts -------------------------------------------------------------------------------

std::string CheckContext::escapePointer(const std::string& key) { return escapePointerToken(key); }

// A null error list makes a check silent while its result still counts. The text reads
// file:pointer: problem, with "/" for the top of the file.
void CheckContext::fail(const std::string& what) const {
    if (errors) errors->push_back(file + ":" + (pointer.empty() ? "/" : pointer) + ": " + what);
}

static std::string describe(const json& j) { return jsonPreview(j); }

void CheckContext::expected(const std::string& what, const json& got) const {
    fail("expected " + what + ", got " + describe(got));
}

// ---- Scalar codecs --------------------------------------------------------------------------

bool isWholeNumber(const json& j) {
    if (j.is_number_integer()) return true;
    if (!j.is_number_float()) return false;
    double d = j.get<double>();
    // 3.0 counts as whole and 3.5 does not. Infinity equals its own floor, so it has to be ruled
    // out separately.
    return std::isfinite(d) && d == std::floor(d);
}

bool fitsInt(const json& j) {
    if (!isWholeNumber(j)) return false;
    // A double holds every 32-bit integer exactly, so the limits compare correctly: 2147483647
    // fits and 2147483648 does not.
    double d = j.get<double>();
    return d >= -2147483648.0 && d <= 2147483647.0;
}

bool fitsFloat(const json& j) {
    if (!j.is_number()) return false;
    double d = j.get<double>();
    // A finite double can still be too large for a float: 1e39 is refused here.
    return std::isfinite(d) && std::fabs(d) <= double(std::numeric_limits<float>::max());
}

bool CodecFor<int>::check(const json& j, CheckContext& c) const {
    // A whole number that is too large gets a message about the range; 3.5 or a string gets the
    // general one.
    if (isWholeNumber(j)) {
        if (fitsInt(j)) return true;
        c.fail("expected a 32-bit whole number (-2147483648..2147483647), got " + describe(j));
        return false;
    }
    c.expected(expected(), j);
    return false;
}

void CodecFor<int>::read(const json& j, void* d, ReadContext&) const {
    double v = j.is_number() ? j.get<double>() : 0.0;
    // NaN must go before the clamp, which would let it through to a conversion to int that is
    // undefined. After that 3e9 becomes 2147483647 and 2.7 is cut to 2.
    if (!std::isfinite(v)) v = 0;
    v = std::clamp(v, -2147483648.0, 2147483647.0);
    *static_cast<int*>(d) = int(v);
}

bool CodecFor<float>::check(const json& j, CheckContext& c) const {
    if (j.is_number()) {
        if (fitsFloat(j)) return true;
        c.fail("expected a finite number within a float's range (-3.4e38..3.4e38), got " + describe(j));
        return false;
    }
    c.expected(expected(), j);
    return false;
}

// A wrong element is reported by showing the whole array against the expected form, and only once.
static bool checkNumbers(const json& j, size_t n, CheckContext& c, const std::string& what) {
    if (!j.is_array() || j.size() != n) {
        c.expected(what, j);
        return false;
    }
    for (auto& e : j) {
        if (!fitsFloat(e)) {
            c.expected(what, j);
            return false;
        }
    }
    return true;
}

// Gives def for a missing or non-numeric element, so the readers below can take an array that is
// too short.
static float num(const json& j, size_t i, float def = 0) {
    return j.is_array() && i < j.size() && j[i].is_number() ? j[i].get<float>() : def;
}

bool CodecFor<Vec2>::check(const json& j, CheckContext& c) const { return checkNumbers(j, 2, c, expected()); }
void CodecFor<Vec2>::read(const json& j, void* d, ReadContext&) const { *static_cast<Vec2*>(d) = {num(j, 0), num(j, 1)}; }
json CodecFor<Vec2>::write(const void* s) const {
    auto& v = *static_cast<const Vec2*>(s);
    return json::array({v.x, v.y});
}

bool CodecFor<Vec3>::check(const json& j, CheckContext& c) const { return checkNumbers(j, 3, c, expected()); }
void CodecFor<Vec3>::read(const json& j, void* d, ReadContext&) const {
    *static_cast<Vec3*>(d) = {num(j, 0), num(j, 1), num(j, 2)};
}
json CodecFor<Vec3>::write(const void* s) const {
    auto& v = *static_cast<const Vec3*>(s);
    return json::array({v.x, v.y, v.z});
}

bool CodecFor<Quat>::check(const json& j, CheckContext& c) const { return checkNumbers(j, 3, c, expected()); }
void CodecFor<Quat>::read(const json& j, void* d, ReadContext&) const {
    *static_cast<Quat*>(d) = Quat::euler(num(j, 0), num(j, 1), num(j, 2));
}
json CodecFor<Quat>::write(const void* s) const {
    // The angles are worked out from the rotation, so they can differ from the ones content gave
    // and still mean the same rotation.
    Vec3 e = static_cast<const Quat*>(s)->eulerAngles();
    return json::array({e.x, e.y, e.z});
}

static int hexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

static std::optional<Color> parseHexColor(const std::string& s) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
    // Alpha starts at 1 and keeps that value when the text has only six digits.
    float ch[4] = {1, 1, 1, 1};
    // Seven characters give three pairs, nine give four. "#ff8000" becomes 1, 128/255 (about
    // 0.502), 0 and alpha 1.
    for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        int hi = hexDigit(s[1 + 2 * i]), lo = hexDigit(s[2 + 2 * i]);
        if (hi < 0 || lo < 0) return std::nullopt;
        ch[i] = float(hi * 16 + lo) / 255.0f;
    }
    return Color{ch[0], ch[1], ch[2], ch[3]};
}

bool CodecFor<Color>::check(const json& j, CheckContext& c) const {
    if (j.is_string() && parseHexColor(j.get<std::string>())) return true;
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Tried on a copy with no error list, so a bad array is reported once, by the general
        // message below.
        CheckContext quiet = c;
        quiet.errors = nullptr;
        if (checkNumbers(j, j.size(), quiet, expected())) return true;
    }
    c.expected(expected(), j);
    return false;
}

void CodecFor<Color>::read(const json& j, void* d, ReadContext&) const {
    Color col;
    if (j.is_string()) {
        if (auto p = parseHexColor(j.get<std::string>())) col = *p;
    } else {
        // Missing elements default to 1, so three numbers make an opaque colour.
        col = {num(j, 0, 1), num(j, 1, 1), num(j, 2, 1), num(j, 3, 1)};
    }
    *static_cast<Color*>(d) = col;
}

json CodecFor<Color>::write(const void* s) const {
    auto& c = *static_cast<const Color*>(s);
    return json::array({c.r, c.g, c.b, c.a});
}

bool CodecFor<Curve>::check(const json& j, CheckContext& c) const {
    if (!j.is_array()) {
        c.expected(expected(), j);
        return false;
    }
    bool ok = true;
    for (size_t i = 0; i < j.size(); ++i) {
        const json& k = j[i];
        // The lambda clears ok itself and the loop goes on, so every key that fails is reported.
        c.at(std::to_string(i), [&] {
            if (k.is_array()) return ok &= checkNumbers(k, 2, c, "a [time, value] pair");
            if (k.is_object() && k.contains("t") && k.contains("v") && k["t"].is_number() && k["v"].is_number())
                return true;
            c.expected("a [time, value] pair or {\"t\", \"v\", \"in\", \"out\"}", k);
            return ok = false;
        });
    }
    return ok;
}

void CodecFor<Curve>::read(const json& j, void* d, ReadContext&) const {
    auto& out = *static_cast<Curve*>(d);
    if (!j.is_array()) {
        out = Curve();
        return;
    }
    // Points and keys are gathered together because only after the last key is it known which will
    // be used. If any key gives "in" or "out", all keys keep their tangents, with 0 for those left
    // out. Otherwise the segments are straight: [[0, 0], [2, 4]] gets slope 2 at both keys.
    bool anyTangents = false;
    std::vector<CurveKey> keys;
    std::vector<std::pair<float, float>> points;
    for (auto& k : j) {
        if (k.is_array()) {
            points.push_back({num(k, 0), num(k, 1)});
            keys.push_back({num(k, 0), num(k, 1), 0, 0});
        } else if (k.is_object()) {
            CurveKey key{k.value("t", 0.0f), k.value("v", 0.0f), k.value("in", 0.0f), k.value("out", 0.0f)};
            anyTangents |= k.contains("in") || k.contains("out");
            points.push_back({key.time, key.value});
            keys.push_back(key);
        }
    }
    out = anyTangents ? Curve(std::move(keys)) : Curve::linear(std::move(points));
}

json CodecFor<Curve>::write(const void* s) const {
    // Tangents are written for each key, so a curve made of straight segments reads back through
    // its stored slopes rather than by linear().
    json out = json::array();
    for (auto& k : static_cast<const Curve*>(s)->keys())
        out.push_back({{"t", k.time}, {"v", k.value}, {"in", k.inTangent}, {"out", k.outTangent}});
    return out;
}

// ---- Enumerations ---------------------------------------------------------------------------

const std::string* EnumInfo::nameOf(int v) const {
    // If two names share a value, the one listed first is returned.
    for (auto& [n, val] : values)
        if (val == v) return &n;
    return nullptr;
}

std::optional<int> EnumInfo::valueOf(std::string_view n) const {
    for (auto& [name, val] : values)
        if (name == n) return val;
    return std::nullopt;
}

std::string EnumCodecBase::expected() const {
    std::string s = "one of";
    for (size_t i = 0; i < m_info.values.size(); ++i) s += (i ? ", " : " ") + m_info.values[i].first;
    return s + " (" + m_info.name + ")";
}

bool EnumCodecBase::check(const json& j, CheckContext& c) const {
    if (j.is_string() && m_info.valueOf(j.get<std::string>())) return true;
    // A number passes only if it is the value of a listed name.
    if (fitsInt(j) && m_info.nameOf(int(j.get<double>()))) return true;
    c.expected(expected(), j);
    return false;
}

int EnumCodecBase::readInt(const json& j) const {
    // An unknown name falls back to the first listed value, or to 0 when there is none. A number
    // is taken as it is, even if no name has that value.
    if (j.is_string()) return m_info.valueOf(j.get<std::string>()).value_or(m_info.values.empty() ? 0 : m_info.values[0].second);
    if (fitsInt(j)) return int(j.get<double>());
    return 0;
}

json EnumCodecBase::writeInt(int v) const {
    // A value without a name is written as a number, which readInt() accepts.
    if (const std::string* n = m_info.nameOf(v)) return *n;
    return v;
}

// ---- References -----------------------------------------------------------------------------

std::string RefCodecBase::expected() const {
    if (m_toObject) return "a reference to an object (\"#id\" or null)";
    const TypeInfo* t = types().find(std::type_index(m_cpp));
    return "a reference to a " + (t ? t->name : std::string("component")) + " (\"#id\" or null)";
}

// Accepts "#door" or {"ref": "#door", "component": "..."} and returns the id as door, without its
// sign. On false, id may hold text that is not an id, so it must not be used.
bool refId(const json& j, std::string& id, std::string* component) {
    if (j.is_string()) {
        id = j.get<std::string>();
    } else if (j.is_object() && j.contains("ref") && j["ref"].is_string()) {
        id = j["ref"].get<std::string>();
        if (component && j.contains("component") && j["component"].is_string()) *component = j["component"].get<std::string>();
    } else {
        return false;
    }
    if (id.size() < 2 || id[0] != '#') return false;
    id = id.substr(1);
    return true;
}

bool RefCodecBase::check(const json& j, CheckContext& c) const {
    if (j.is_null()) return true;
    std::string id, component;
    if (!refId(j, id, &component)) {
        c.expected(expected(), j);
        return false;
    }
    if (!c.refs) return true;
    if (!c.refs->hasId(id)) {
        c.fail("dangling reference \"#" + id + "\": no object with that id in " + c.file);
        return false;
    }
    // For an object or a Transform the existing id is enough; the component list is not searched.
    if (m_toObject || m_cpp == typeid(Transform)) return true;
    const TypeInfo* want = types().find(std::type_index(m_cpp));
    if (!want) return true;  // a type only code knows: nothing to check against
    auto comps = c.refs->componentsOf(id);
    if (!component.empty()) {
        const TypeInfo* named = types().find(component);
        if (!named) {
            c.fail("unknown component type \"" + component + "\"");
            return false;
        }
        // A named component must be of the field's type or derived from it. It then becomes the
        // type looked for, so an object that has only some other component of the field's type is
        // refused.
        if (!named->isA(*want)) {
            c.fail("\"" + component + "\" is not a " + want->name);
            return false;
        }
        want = named;
    }
    for (const TypeInfo* t : comps)
        if (t->isA(*want)) return true;
    c.fail("object \"#" + id + "\" has no " + want->name);
    return false;
}

// A null or malformed reference, one that finds no object, or a context without refs gives null
// with no message. Choosing what to return from the object is left to pick.
Object* RefCodecBase::resolve(const json& j, ReadContext& ctx, const std::function<Object*(GameObject&)>& pick) const {
    std::string id;
    if (!ctx.refs || !refId(j, id, nullptr)) return nullptr;
    GameObject* go = ctx.refs->object(id);
    return go ? pick(*go) : nullptr;
}

// A component is written by its owner's name, so it must be attached.
json RefCodecBase::writeObject(const Object* o) {
    if (!o) return nullptr;
    // A reference reads as the name of the object it points into.
    if (auto* c = dynamic_cast<const Component*>(o)) return c->gameObject().name();
    return o->displayName();
}

}  // namespace ph
