/*
 * Converts floats and doubles to text and back through one of two implementations, picked at
 * compile time by whether the library has floating-point to_chars. Both define the same shortest
 * and parse templates, which the public overloads at the end call.
 */
#include "platform/core/Numbers.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ph {

#if defined(__cpp_lib_to_chars)

namespace {
template <class T> std::string shortest(T v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
// Stopping before the end counts as failure, so "1.5m" is refused, and `out` keeps its old value.
template <class T> bool parse(std::string_view text, T& out) {
    T v{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    out = v;
    return true;
}
}  // namespace

#else

namespace {
// Floats go through strtof, so the text is rounded once, straight to float.
template <class T> T readC(const char* s, char** end) {
    if constexpr (sizeof(T) == sizeof(float)) return std::strtof(s, end);
    else return std::strtod(s, end);
}
template <class T> std::string shortest(T v) {
    char buf[64];
    // Tries more digits until the text reads back equal: 0.1f stops at "0.1". NaN equals nothing,
    // so it runs through all 17 rounds.
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, double(v));
        if (readC<T>(buf, nullptr) == v) break;
    }
    return buf;
}
template <class T> bool parse(std::string_view text, T& out) {
    // What from_chars refuses and strtod would take: space or a sign of '+' before the number,
    // hexadecimal.
    if (text.empty() || text.size() > 256 || text[0] == '+' || text[0] == ' ' || text[0] == '\t' || text[0] == '\n' ||
        text.find_first_of("xX") != std::string_view::npos)
        return false;
    // A string_view need not end in a zero byte, which strtof and strtod rely on; the 256 limit
    // leaves room for it.
    char buf[260];
    std::memcpy(buf, text.data(), text.size());
    buf[text.size()] = '\0';
    char* end = nullptr;
    T v = readC<T>(buf, &end);
    if (end != buf + text.size()) return false;
    out = v;
    return true;
}
}  // namespace

#endif

std::string shortestText(float v) { return shortest(v); }
std::string shortestText(double v) { return shortest(v); }
bool parseNumber(std::string_view text, float& out) { return parse(text, out); }
bool parseNumber(std::string_view text, double& out) { return parse(text, out); }

}  // namespace ph
