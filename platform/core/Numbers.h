// Numbers to text and back the way std::to_chars and std::from_chars do it (the shortest text
// that reads back as the same value; the whole text, C locale, no leading space or '+'). The
// browser build's C++ library has those two for integers only; there the C library does it.
#pragma once

#include <string>
#include <string_view>

namespace ph {

std::string shortestText(float v);
std::string shortestText(double v);
// False when `text` is not one number from its first character to its last.
bool parseNumber(std::string_view text, float& out);
bool parseNumber(std::string_view text, double& out);

}  // namespace ph
