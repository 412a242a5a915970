// How a line is typed out: one step per 16-bit text unit, the way the typing speed is counted.
// A character outside the basic plane takes two units, so it costs two waits; its first step
// appends nothing and its second appends the whole character, so a label never shows half of one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ph {

// What to append at each unit's turn, in order (UTF-8 pieces; empty for the first half of a
// pair). Bytes that are not valid UTF-8 are typed one per step as they are.
std::vector<std::string> typingSteps(std::string_view utf8);

}  // namespace ph
