// Lays text out in a rectangle: the label's rich-text runs, lines broken at spaces to the
// rectangle's width (a word longer than a line is broken where it must), aligned as the label
// says, and glyph quads placed on whole pixels so the atlas's texels land on the screen's.
//
// With clipping on (labels), lines that do not fit below the first are left out and whatever
// still pokes out of the rectangle is cut off, so nothing a label draws leaves its rectangle.
//
// A label fits its text to its box before it is drawn (fitText): its own size when the wrapped
// lines fit, else the largest whole pixel size down to its floor at which they do. The HUD's
// drawing and the content check both ask fitText, so what the check measures is what a player
// sees.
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
    ScreenRect bounds;  // where those lines sit in the box (pixels), for a backing behind them
    int lines = 0;
    bool truncated = false;  // lines were left out for want of room
    bool brokeWord = false;  // a word longer than a line was broken inside it
};

struct TextFit {
    float size = 0;         // pixels of the em square to draw at
    float markupScale = 1;  // what a <size=n> is multiplied by at that size
    bool fits = true;       // false: even at the floor, lines are left out or a word is broken
};

// `markupScale` turns a <size=n> into pixels (the canvas's scale; the label's own size is
// already in `base.size`). `rich` reads the markup; plain text shows tags as written.
void layoutText(Fonts& fonts, std::string_view text, bool rich, const TextStyle& base, float markupScale,
                const TextBox& box, TextLayout& out);

// The size `base` shrinks to so that the text, wrapped at spaces, fits `box` whole: every line
// shown and no word broken. `minSize` (pixels) is the floor; a text that does not fit even there
// is drawn at the floor and reported as not fitting. Markup sizes shrink in step.
TextFit fitText(Fonts& fonts, std::string_view text, bool rich, const TextStyle& base, float markupScale,
                const TextBox& box, float minSize);

// How a label shows `text` in its rectangle `rect` (pixels) at `scale` pixels per canvas unit:
// its style, its box, whether it reads markup and the size the text fits at. The HUD draws
// with it and the content check measures with it, so both see the same lines.
struct LabelFit {
    TextStyle style;  // at the fitted size
    TextBox box;
    bool rich = false;
    TextFit fit;
};
LabelFit fitLabel(Fonts& fonts, const Text& label, std::string_view text, const ScreenRect& rect, float scale);

// Width and height the text takes on one line per "\n", unwrapped.
Vec2 measureText(Fonts& fonts, std::string_view text, bool rich, const TextStyle& base, float markupScale);

}  // namespace ph::text
