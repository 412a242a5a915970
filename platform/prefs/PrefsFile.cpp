/*
 * Converts the store's values to and from JSON text, and works out which folder the store lives
 * in, without opening or writing a file itself. Parsing checks the top-level members and version,
 * then hands each entry to one reader that turns it into a typed value; the first problem rejects
 * the whole text. Writing builds the same layout by hand so that floats keep their exact bits.
 * Both directions share the double-to-float narrowing, which lets the writer check how its own
 * text will be read. No state is kept between calls.
 */
#include "platform/prefs/PrefsFile.h"

#include <pwd.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Json.h"
#include "platform/core/Numbers.h"

namespace ph {

using nlohmann::json;

namespace {

// A key as it may appear in an error line: JSON pointer escaping, and only printable ASCII so a
// hostile file cannot put control sequences on the player's terminal.
std::string pointerToKey(std::string_view key) {
    std::string out = "/values/";
    size_t shown = 0;
    for (unsigned char c : key) {
        // Counts bytes of the key, not characters of output: 64 are shown, each perhaps as a
        // longer escape, then "...".
        if (++shown > 64) {
            out += "...";
            break;
        }
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else if (c >= 0x20 && c < 0x7f) out += char(c);
        else {
            char hex[8];
            // Bytes outside ASCII are escaped one at a time, so a two-byte UTF-8 letter shows as
            // two escapes such as \xc3\xa9.
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return out;
}

// A double from the file as a float: values just above FLT_MAX that round to it are fine,
// anything further out does not fit.
bool toFloat(double d, float& out) {
    constexpr double kMax = double(std::numeric_limits<float>::max());
    // Halfway between FLT_MAX and the next power of two: from here on a float would round to infinity.
    constexpr double kRoundLimit = 0x1.ffffffp127;
    if (std::isnan(d)) {
        out = std::numeric_limits<float>::quiet_NaN();
        return true;
    }
    if (std::isinf(d)) {
        out = d > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
        return true;
    }
    double a = std::fabs(d);
    if (a <= kMax) {
        out = float(d);
        return true;
    }
    // The usual short decimal for FLT_MAX, 3.4028235e38, is slightly above it as a double. It
    // lands here and reads back as FLT_MAX instead of being refused.
    if (a < kRoundLimit) {
        out = d > 0 ? std::numeric_limits<float>::max() : -std::numeric_limits<float>::max();
        return true;
    }
    return false;
}

// The replace handler matters: by default dump() throws on bytes that are not UTF-8, and saving
// would fail.
std::string jsonString(std::string_view s) {
    return json(std::string(s)).dump(-1, ' ', false, json::error_handler_t::replace);
}

bool sameBits(float a, float b) {
    uint32_t x, y;
    std::memcpy(&x, &a, 4);
    std::memcpy(&y, &b, 4);
    return x == y;
}

// The shortest text that reads back as the same float, with a decimal point so that it reads
// as a real number (and -0.0 keeps its sign).
std::string floatText(float f) {
    // Sign and payload of a NaN are not kept; it reads back as the plain quiet NaN.
    if (std::isnan(f)) return "\"nan\"";
    if (std::isinf(f)) return f > 0 ? "\"inf\"" : "\"-inf\"";
    std::string s = shortestText(f);
    double back = 0;
    float f2 = 0;
    // Rehearses what readEntry will do, text to double to float, and accepts the short form only
    // if the bits survive.
    if (!parseNumber(s, back) || !toFloat(back, f2) || !sameBits(f2, f)) {
        // Read as a double first, the float's shortest form may round differently; the
        // double's shortest form is exact.
        s = shortestText(double(f));
    }
    // "5" becomes "5.0", while "1e+20" stays as it is. A bare "-0" would parse as the integer 0.
    if (s.find_first_of(".eE") == std::string::npos) s += ".0";
    return s;
}

bool readEntry(const std::string& key, const json& entry, PrefValue& out, std::string& error) {
    const std::string where = pointerToKey(key);
    // Exactly one member, so an entry can't claim two kinds at once.
    if (!entry.is_object() || entry.size() != 1) {
        error = where + ": expected {\"int\": n}, {\"float\": x} or {\"string\": s}";
        return false;
    }
    // Through the object's own iterator: the key and value live in `entry`, not in a temporary.
    const auto first = entry.begin();
    const std::string& kind = first.key();
    const json& v = first.value();
    if (kind == "int") {
        // Tested first because is_number_integer() is also true for unsigned values. Read as
        // int64_t, 18446744073709551615 would become -1 and pass the range check.
        if (v.is_number_unsigned()) {
            if (v.get<uint64_t>() <= uint64_t(std::numeric_limits<int32_t>::max())) {
                out = int32_t(v.get<uint64_t>());
                return true;
            }
        } else if (v.is_number_integer()) {
            int64_t i = v.get<int64_t>();
            if (i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max()) {
                out = int32_t(i);
                return true;
            }
        }
        error = where + "/int: expected a whole number that fits in 32 bits";
        return false;
    }
    if (kind == "float") {
        float f = 0;
        // Whole numbers are accepted too: {"float": 3} gives 3.0f. 1e39 is refused by toFloat and
        // falls through to the error.
        if (v.is_number()) {
            if (toFloat(v.get<double>(), f)) {
                out = f;
                return true;
            }
        } else if (v.is_string()) {
            const std::string& s = v.get_ref<const std::string&>();
            if (s == "nan" || s == "inf" || s == "-inf") {
                out = s == "nan"   ? std::numeric_limits<float>::quiet_NaN()
                      : s == "inf" ? std::numeric_limits<float>::infinity()
                                   : -std::numeric_limits<float>::infinity();
                return true;
            }
        }
        error = where + "/float: expected a number within float range, \"nan\", \"inf\" or \"-inf\"";
        return false;
    }
    if (kind == "string") {
        if (v.is_string()) {
            out = v.get<std::string>();
            return true;
        }
        error = where + "/string: expected a string";
        return false;
    }
    error = where + ": unknown kind (expected \"int\", \"float\" or \"string\")";
    return false;
}

}  // namespace

bool samePrefValue(const PrefValue& a, const PrefValue& b) {
    if (a.index() != b.index()) return false;
    // With ==, setting a stored NaN again would mark the store dirty each time, and a change from
    // 0.0 to -0.0 would be dropped. The index check above keeps std::get from throwing.
    if (const float* fa = std::get_if<float>(&a)) return sameBits(*fa, std::get<float>(b));
    return a == b;
}

bool PrefsFile::parse(std::string_view bytes, PrefValues& out, std::string& error) {
    out.clear();
    if (bytes.empty()) {
        error = "the file is empty";
        return false;
    }
    std::optional<json> parsed = parseJson(bytes, error);
    if (!parsed) return false;
    const json& doc = *parsed;
    if (!doc.is_object()) {
        error = "expected an object with \"version\" and \"values\" at the top";
        return false;
    }
    // A new top-level member must be allowed here, or the store treats the file as corrupt and
    // moves it aside.
    for (auto& [k, v] : doc.items()) {
        if (k != "version" && k != "values") {
            // Drops the 8 characters of "/values/" that pointerToKey puts in front; the two must
            // change together.
            std::string name = pointerToKey(k).substr(8);
            error = "/" + name + ": unexpected member (expected only \"version\" and \"values\")";
            return false;
        }
    }
    auto version = doc.find("version");
    if (version == doc.end()) {
        error = "/version: missing";
        return false;
    }
    if (!version->is_number_integer() || version->get<int64_t>() != kVersion) {
        error = "/version: expected " + std::to_string(kVersion);
        return false;
    }
    auto values = doc.find("values");
    if (values == doc.end() || !values->is_object()) {
        error = "/values: expected an object of stored values";
        return false;
    }
    // Collected locally, so a bad entry after good ones still leaves `out` empty.
    PrefValues read;
    for (auto& [key, entry] : values->items()) {
        PrefValue v;
        if (!readEntry(key, entry, v, error)) return false;
        read.emplace(key, std::move(v));
    }
    out = std::move(read);
    return true;
}

std::string PrefsFile::serialize(const PrefValues& values) {
    std::string s = "{\"version\":" + std::to_string(kVersion) + ",\"values\":{";
    bool first = true;
    for (const auto& [key, v] : values) {
        if (!first) s += ',';
        first = false;
        s += jsonString(key);
        // Each branch leaves the entry's brace open for the shared close below. The last one
        // assumes a string, so a new kind needs its own branch before it.
        if (const int32_t* i = std::get_if<int32_t>(&v)) s += ":{\"int\":" + std::to_string(*i);
        else if (const float* f = std::get_if<float>(&v)) s += ":{\"float\":" + floatText(*f);
        else s += ":{\"string\":" + jsonString(std::get<std::string>(v));
        s += '}';
    }
    s += "}}\n";
    return s;
}

std::string PrefsFile::defaultFolder() {
    auto env = [](const char* name) -> std::string {
        const char* v = std::getenv(name);
        return v ? std::string(v) : std::string();
    };
    // Used exactly as given, even when relative. A variable set to an empty string counts as
    // unset.
    if (std::string d = env("PRANKHOUSE_DATA_DIR"); !d.empty()) return d;
    // The base directory rules ignore relative values.
    if (std::string x = env("XDG_DATA_HOME"); !x.empty() && x[0] == '/') return x + "/prankhouse";
    std::string home = env("HOME");
    if (home.empty()) {
        // May be -1 when the system states no size, hence the fallback.
        long size = sysconf(_SC_GETPW_R_SIZE_MAX);
        std::vector<char> buf(size > 0 ? size_t(size) : 16384);
        passwd pw{};
        passwd* found = nullptr;
        // A user without an entry gives 0 with `found` null. pw_dir points into `buf`, so it is
        // copied while that is alive.
        if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
            home = found->pw_dir;
    }
    if (home.empty()) return {};
    if (home.back() == '/') home.pop_back();
    return home + "/.local/share/prankhouse";
}

}  // namespace ph
