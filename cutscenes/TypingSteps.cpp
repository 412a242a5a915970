#include "cutscenes/TypingSteps.h"

namespace ph {

namespace {

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the well-formed UTF-8 sequence at `s[i]`, 0 when it is not one.
size_t sequenceLength(std::string_view s, size_t i) {
    auto c = static_cast<unsigned char>(s[i]);
    size_t n = 0;
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c >= 0xE0 && c <= 0xEF) n = 3;
    else if (c >= 0xF0 && c <= 0xF4) n = 4;
    else return 0;
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if (!isContinuation(static_cast<unsigned char>(s[i + k]))) return 0;
    auto c1 = static_cast<unsigned char>(s[i + 1]);
    // Overlong forms and code points beyond U+10FFFF are not characters.
    if ((c == 0xE0 && c1 < 0xA0) || (c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 > 0x8F)) return 0;
    return n;
}

}  // namespace

std::vector<std::string> typingSteps(std::string_view utf8) {
    std::vector<std::string> steps;
    steps.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        size_t n = sequenceLength(utf8, i);
        if (n == 0) {
            steps.emplace_back(utf8.substr(i, 1));
            ++i;
            continue;
        }
        // Four bytes: outside the basic plane, two 16-bit units.
        if (n == 4) steps.emplace_back();
        steps.emplace_back(utf8.substr(i, n));
        i += n;
    }
    return steps;
}

}  // namespace ph
