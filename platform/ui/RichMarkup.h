// The markup of rich text labels: <b>, <i>, <u>, <s>, <color=...> and <size=n>, each closed by
// its </name>. One reading of it serves the label's plain text and the renderer, so what a
// player reads is exactly what the label says without its tags.
//
// A tag is known by its name alone: "<color=oops>" is still markup (it changes nothing), while
// "a<b" or "<B>" stay text. A closing tag ends the innermost open tag of its name; a closing tag
// with nothing open is dropped. Colours are #rgb, #rgba, #rrggbb, #rrggbbaa or a common name
// (red, green, blue, white, black, yellow, orange, purple, grey, cyan, magenta); sizes are in
// the label's own units.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace ph {

struct RichSpan {
    std::string_view text;  // a run of the source text with one style
    bool bold = false;
    bool italic = false;
    bool hasColor = false;
    Color color;
    float size = 0;  // 0: the label's own size
};

// Splits `text` into styled runs in reading order; runs point into `text`. Empty runs are left out.
void parseRichText(std::string_view text, std::vector<RichSpan>& out);

// The text with its markup taken out.
std::string stripRichText(std::string_view text);

// "#rrggbb" and the other forms above; false when the value is none of them.
bool parseMarkupColor(std::string_view value, Color& out);

}  // namespace ph
