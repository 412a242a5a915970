// Lays text out in a rectangle: the label's rich-text runs, lines broken at spaces to the
// rectangle's width (a word longer than a line is broken where it must), aligned as the label
// says, and glyph quads placed on whole pixels so the atlas's texels land on the screen's.
//
// With clipping on (labels), lines that do not fit below the first are left out and whatever
// still pokes out of the rectangle is cut off, so nothing a label draws leaves its rectangle.
#pragma once

#include <string_view>
#include <vector>

#include "platform/ui/text/Font.h"
#include "platform/ui/Widgets.h"

namespace ph::text {

struct TextStyle {
    Face face = Face::Sans;  // Sans or Mono; bold text takes its bold face
    float size = 14;         // pixels of the em square
    Color color = Color::white();
    bool bold = false;
    bool italic = false;
};

struct TextBox {
    ScreenRect rect;  // pixels, origin bottom-left
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    bool clip = true;
};

struct GlyphQuad {
    Vec2 corner[4];     // bottom-left, bottom-right, top-right, top-left, in pixels
    Vec2 uvMin, uvMax;  // atlas coordinates of the top-left and bottom-right texels
    Color color;
};

struct TextLayout {
    std::vector<GlyphQuad> quads;
    Vec2 size;  // width of the widest line and height of the lines laid out
    int lines = 0;
    bool truncated = false;  // lines were left out for want of room
};

// `markupScale` turns a <size=n> into pixels (the canvas's scale; the label's own size is
// already in `base.size`). `rich` reads the markup; plain text shows tags as written.
void layoutText(Fonts& fonts, std::string_view text, bool rich, const TextStyle& base, float markupScale,
                const TextBox& box, TextLayout& out);

// Width and height the text takes on one line per "\n", unwrapped.
Vec2 measureText(Fonts& fonts, std::string_view text, bool rich, const TextStyle& base, float markupScale);

}  // namespace ph::text
