/*
 * Follows text from its source string to placed glyphs: markup is split into styled spans, UTF-8
 * is decoded, lines are wrapped and aligned into quads, and glyph images are kept in an atlas.
 * Fitting sits on top of layout and looks for a font size at which the whole text shows. The
 * layout tests use real fonts through one shared Fonts object, so they compare measured widths and
 * tolerances rather than fixed pixel values. Coordinates grow upwards: the top of a box is its
 * max.y.
 */
#include <gtest/gtest.h>

#include "platform/ui/RichMarkup.h"
#include "platform/ui/text/TextLayout.h"

using namespace ph;
using namespace ph::text;

namespace {

// Built on first use and kept for the whole run, so its atlas already holds glyphs from earlier
// tests. A test that needs an empty atlas has to make its own.
Fonts& fonts() {
    static Fonts f;
    return f;
}

// Starts inside out, so the first corner sets both ends. Without any quads it stays that way, with
// min above max.
struct Bounds {
    Vec2 min{1e9f, 1e9f}, max{-1e9f, -1e9f};
};

// The smallest box round the corners of all glyph quads, which shows where the glyphs landed
// rather than where the lines were reserved.
Bounds inkOf(const TextLayout& l) {
    Bounds b;
    for (auto& q : l.quads)
        for (auto& c : q.corner) {
            b.min = {std::min(b.min.x, c.x), std::min(b.min.y, c.y)};
            b.max = {std::max(b.max.x, c.x), std::max(b.max.y, c.y)};
        }
    return b;
}

// Lays out with a markup scale of 1, so a <size=n> in the text is n pixels here.
TextLayout lay(std::string_view s, ScreenRect r, TextAnchor a = TextAnchor::UpperLeft, float size = 20, bool rich = true) {
    TextStyle st;
    st.size = size;
    TextBox box{r, a};
    TextLayout out;
    layoutText(fonts(), s, rich, st, 1.0f, box, out);
    return out;
}

}  // namespace

TEST(RichMarkup, SpansAndPlainText) {
    struct Case {
        const char* text;
        const char* plain;
        int spans;
    };
    // A new span begins where the style changes, not at each tag. The first text gives "1:30" in
    // bold, a plain space, "left" in red and a plain " a<b", the last "<" being ordinary text
    // because no known tag follows it.
    const Case cases[] = {
        {"<b>1:30</b> <color=#ff0000>left</color> a<b", "1:30 left a<b", 4},
        {"no tags", "no tags", 1},
        {"<B>upper</B>", "<B>upper</B>", 1},       // not markup: tags are lower case
        {"</b>stray close", "stray close", 1},     // a close with nothing open is dropped
        {"<color=oops>x</color>", "x", 1},         // an unreadable value is still markup
        {"<size=20><i>big</i></size>", "big", 1},
        {"<unknown>x</unknown>", "<unknown>x</unknown>", 1},
        {"open <b", "open <b", 1},
        {"", "", 0},
    };
    for (const Case& c : cases) {
        std::vector<RichSpan> spans;
        parseRichText(c.text, spans);
        EXPECT_EQ(stripRichText(c.text), c.plain) << c.text;
        EXPECT_EQ(int(spans.size()), c.spans) << c.text;
    }
}

TEST(RichMarkup, StylesNestAndCloseByName) {
    std::vector<RichSpan> s;
    // Five spans: "r" red, "R" red at 30, "B" with bold added, "b" with the colour gone, and "."
    // with everything closed.
    parseRichText("<color=#ff0000>r<size=30>R<b>B</color>b</b></size>.", s);
    ASSERT_EQ(s.size(), 5u);
    EXPECT_EQ(s[0].text, "r");
    EXPECT_TRUE(s[0].hasColor);
    EXPECT_EQ(s[0].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(s[1].size, 30);
    EXPECT_TRUE(s[2].bold && s[2].hasColor && s[2].size == 30);
    // </color> ends the colour although bold and size were opened after it.
    EXPECT_EQ(s[3].text, "b");
    EXPECT_TRUE(s[3].bold && !s[3].hasColor && s[3].size == 30);
    // A size of 0 means that no size tag is in force.
    EXPECT_FALSE(s[4].bold || s[4].hasColor || s[4].size != 0);
}

TEST(RichMarkup, Colours) {
    struct Case {
        const char* v;
        bool ok;
        Color c;
    };
    // Three or four digits are short forms with one digit per channel, and a fourth channel is
    // alpha: the 80 in #0000ff80 is 128 of 255. Quotes round the value are accepted, and a wrong
    // digit count is refused.
    const Case cases[] = {
        {"#00ff00", true, {0, 1, 0, 1}},   {"#0000ff80", true, {0, 0, 1, 128 / 255.0f}}, {"#f00", true, {1, 0, 0, 1}},
        {"\"#fff0\"", true, {1, 1, 1, 0}}, {"red", true, {1, 0, 0, 1}},                   {"#12345", false, {}},
        {"#gg0000", false, {}},            {"", false, {}},
    };
    for (const Case& c : cases) {
        Color got;
        EXPECT_EQ(parseMarkupColor(c.v, got), c.ok) << c.v;
        // After a refusal the colour is not compared, so callers should go by the return value.
        if (c.ok) {
            EXPECT_EQ(got, c.c) << c.v;
        }
    }
}

TEST(Utf8, DecodesAndReplacesMalformedBytes) {
    struct Case {
        std::string s;
        std::vector<uint32_t> cps;
    };
    // The number of replacement characters matters as well: the surrogate's three bytes give one,
    // while the two bytes of the cut sequence give one each.
    const Case cases[] = {
        {"a\xC3\xA9", {'a', 0xE9}},
        {"\xE2\x82\xAC", {0x20AC}},
        {"\xF0\x9F\x98\x80", {0x1F600}},
        {"\xC0\xAF", {0xFFFD, 0xFFFD}},       // overlong
        {"\xED\xA0\x80", {0xFFFD}},           // a surrogate
        {"\xE2\x82", {0xFFFD, 0xFFFD}},       // cut short
        {"\xE2(x", {0xFFFD, '(', 'x'}},       // a broken sequence resumes at the next byte
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> got;
        std::string_view v = c.s;
        // nextCodepoint moves i forward itself. It has to advance on malformed input too, or this
        // loop would never end.
        for (size_t i = 0; i < v.size();) got.push_back(nextCodepoint(v, i));
        EXPECT_EQ(got, c.cps) << c.s;
    }
}

// The layout tests below need real glyphs, so they fail as well when the fonts are missing; this
// one names the cause.
TEST(TextLayout, FontsAreInstalled) { ASSERT_TRUE(fonts().available()) << "fonts-dejavu-core is part of scripts/setup"; }

TEST(TextLayout, WrapsAtSpacesAndBreaksLongWords) {
    // Box widths are derived from a measured width, so the test holds whatever the font's exact
    // metrics are. The 2 extra pixels keep rounding from pushing the second word down.
    float w = measureText(fonts(), "word word", false, TextStyle{Face::Sans, 20}, 1).x;
    // Room for "word word" but not a third word: two lines.
    TextLayout a = lay("word word word word", {{0, 0}, {w + 2, 500}});
    EXPECT_EQ(a.lines, 2);
    EXPECT_LE(a.size.x, w + 2);
    // A word wider than the box is broken inside, every piece fitting.
    TextLayout b = lay("abcdefghijklmnopqrstuvwxyz", {{0, 0}, {60, 500}});
    EXPECT_GT(b.lines, 2);
    // size.x is the width of the widest line, so this one check covers every piece.
    EXPECT_LE(b.size.x, 60.0f);
    // "\n" always breaks, an empty line included.
    EXPECT_EQ(lay("a\n\nb", {{0, 0}, {500, 500}}).lines, 3);
    EXPECT_EQ(lay("a\nb", {{0, 0}, {500, 500}}).lines, 2);
}

TEST(TextLayout, NothingLeavesTheRectangleWhateverTheAlignment) {
    // A box too small for the text in both directions.
    ScreenRect r{{100, 100}, {160, 125}};
    // The nine anchors are the values 0 to 8, reached by a cast.
    for (int a = 0; a < 9; ++a) {
        // The box is 60 x 25 pixels, so the word at size 40 is too tall for it and the rest too
        // wide for one line.
        TextLayout l = lay("Oil the treadmill <i>quickly</i> <size=40>now</size>", r, TextAnchor(a), 20);
        // Needed before the bounds are compared: with no quads, the inside-out Bounds would pass
        // all four checks below.
        ASSERT_FALSE(l.quads.empty()) << a;
        EXPECT_TRUE(l.truncated) << a;
        Bounds b = inkOf(l);
        EXPECT_GE(b.min.x, r.min.x) << a;
        EXPECT_GE(b.min.y, r.min.y) << a;
        EXPECT_LE(b.max.x, r.max.x) << a;
        EXPECT_LE(b.max.y, r.max.y) << a;
    }
}

TEST(TextLayout, AlignsInsideTheBox) {
    ScreenRect r{{0, 0}, {400, 200}};
    Bounds left = inkOf(lay("Pause", r, TextAnchor::UpperLeft));
    Bounds right = inkOf(lay("Pause", r, TextAnchor::LowerRight));
    Bounds centre = inkOf(lay("Pause", r, TextAnchor::MiddleCenter));
    // The glyph's own side margin keeps its edge a little off the box, hence the 3 pixels.
    EXPECT_NEAR(left.min.x, 0, 3);
    EXPECT_GT(left.min.y, 150);  // upper: the line hangs from the top
    EXPECT_NEAR(right.max.x, 400, 3);
    EXPECT_LT(right.max.y, 50);
    EXPECT_NEAR((centre.min.x + centre.max.x) / 2, 200, 2);
    // Alignment centres the line's full height, including the room for descenders that "Pause"
    // lacks, so the glyphs may sit a few pixels off the middle.
    EXPECT_NEAR((centre.min.y + centre.max.y) / 2, 100, 6);
}

TEST(TextLayout, MarkupChangesFaceSlantSizeAndColour) {
    ScreenRect r{{0, 0}, {2000, 500}};
    float regular = measureText(fonts(), "Sneak", true, TextStyle{Face::Sans, 30}, 1).x;
    float bold = measureText(fonts(), "<b>Sneak</b>", true, TextStyle{Face::Sans, 30}, 1).x;
    EXPECT_GT(bold, regular * 1.05f);
    // Italic: the top of an upright letter leans right of its bottom.
    TextLayout it = lay("<i>l</i>", r, TextAnchor::LowerLeft, 40);
    ASSERT_EQ(it.quads.size(), 1u);
    // Corner 3 is the top left and corner 0 the bottom left, so a slanted quad has its top shifted
    // right.
    EXPECT_GT(it.quads[0].corner[3].x, it.quads[0].corner[0].x + 3);
    TextLayout up = lay("l", r, TextAnchor::LowerLeft, 40);
    EXPECT_EQ(up.quads[0].corner[3].x, up.quads[0].corner[0].x);
    // <size=n> is in the label's units; the markup scale turns it into pixels.
    TextStyle st{Face::Sans, 20};
    // With a markup scale of 2, <size=30> becomes 60 pixels, three times the style's 20. The
    // style's own size is already in pixels and is not scaled.
    Vec2 small = measureText(fonts(), "aaaa", true, st, 2.0f);
    Vec2 big = measureText(fonts(), "<size=30>aaaa</size>", true, st, 2.0f);
    EXPECT_NEAR(big.x / small.x, 3.0f, 0.1f);
    EXPECT_NEAR(big.y / small.y, 3.0f, 0.1f);
    TextLayout col = lay("a<color=#00ff00>b</color>", r);
    // Quads come in text order, one for each visible glyph, so the index picks the letter.
    ASSERT_EQ(col.quads.size(), 2u);
    EXPECT_EQ(col.quads[0].color, Color::white());
    EXPECT_EQ(col.quads[1].color, (Color{0, 1, 0, 1}));
    // Plain labels show tags as written.
    EXPECT_EQ(lay("<b>", r, TextAnchor::UpperLeft, 20, false).quads.size(), 3u);
}

TEST(TextLayout, GlyphsSitOnWholePixelsAndShareAtlasCells) {
    // The box starts and ends at fractions of a pixel, so whole-pixel corners can only come from
    // rounding in the layout.
    TextLayout a = lay("Hello Hello", {{0.3f, 0.6f}, {900.7f, 300.2f}}, TextAnchor::MiddleCenter, 23);
    // Eleven characters but ten quads: the space draws nothing.
    ASSERT_EQ(a.quads.size(), 10u);
    for (auto& q : a.quads) {
        EXPECT_EQ(q.corner[0].x, std::round(q.corner[0].x));
        EXPECT_EQ(q.corner[0].y, std::round(q.corner[0].y));
    }
    // The second "Hello" uses the very same cells.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(a.quads[size_t(i)].uvMin, a.quads[size_t(i + 5)].uvMin);
    // The cells hold coverage.
    GlyphAtlas& atlas = fonts().atlas();
    const auto& q = a.quads[0];
    // Texture coordinates run from 0 to 1 over the atlas, so multiplying by its size gives the
    // cell's pixel columns and rows.
    int x0 = int(q.uvMin.x * float(atlas.size())), x1 = int(q.uvMax.x * float(atlas.size()));
    int y0 = int(q.uvMin.y * float(atlas.size())), y1 = int(q.uvMax.y * float(atlas.size()));
    int covered = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) covered += atlas.pixels()[size_t(y) * size_t(atlas.size()) + size_t(x)] > 128;
    // More than a fifth of the cell of "H" must be over half covered, which an empty or wrongly
    // addressed cell would not reach.
    EXPECT_GT(covered, (x1 - x0) * (y1 - y0) / 5);
}

TEST(GlyphAtlas, StartsOverWhenFull) {
    Fonts& f = fonts();
    // A small atlas of its own, so that it fills quickly and the shared one is left alone.
    GlyphAtlas atlas(256);
    uint64_t gen = atlas.generation();
    int y0 = 0, y1 = 0;
    EXPECT_TRUE(atlas.takeDirtyRows(y0, y1));  // the solid block
    const FontFace& face = f.face(Face::Sans);
    const Glyph& m = atlas.glyph(face, Face::Sans, 40, face.glyphIndex('M'));
    EXPECT_TRUE(m.inAtlas);
    // Taking the dirty rows also resets them: the new glyph is reported once, and the next call
    // has nothing to give.
    EXPECT_TRUE(atlas.takeDirtyRows(y0, y1));
    EXPECT_FALSE(atlas.takeDirtyRows(y0, y1));
    bool dropped = false;
    // Adds large letters until one finds no room. That glyph is still returned, but with inAtlas
    // false.
    for (char c = 'A'; c <= 'Z' && !dropped; ++c) dropped = !atlas.glyph(face, Face::Sans, 60, face.glyphIndex(uint32_t(c))).inAtlas;
    EXPECT_TRUE(dropped);
    EXPECT_TRUE(atlas.full());
    atlas.clearIfFull();
    EXPECT_FALSE(atlas.full());
    // The generation rises when the atlas is cleared, a sign that cells handed out before no
    // longer hold.
    EXPECT_GT(atlas.generation(), gen + 0);
    EXPECT_TRUE(atlas.glyph(face, Face::Sans, 60, face.glyphIndex('Z')).inAtlas);
}

TEST(TextFit, ShrinksToTheLargestWholeSizeThatShowsEveryWord) {
    const std::string line = "Spray her till she laughs and drops the study key";
    TextStyle st{Face::Sans, 40};
    struct Case {
        const char* what;
        ScreenRect box;
        float floor;
        bool shrinks, fits;
    };
    // The whole line's width at size 40; most boxes below are fractions of it.
    float oneLine = measureText(fonts(), line, false, st, 1).x;
    // In the third case a single line at the floor of 30 still needs about 0.75 of this width,
    // while the box offers 0.2 and is too low for more lines.
    const Case cases[] = {
        {"room for it at its size", {{0, 0}, {oneLine + 4, 60}}, 20, false, true},
        {"two lines in a box for one", {{0, 0}, {oneLine * 0.6f, 60}}, 20, true, true},
        {"nowhere near, even at the floor", {{0, 0}, {oneLine * 0.2f, 30}}, 30, true, false},
        // A word wider than the box would be broken inside it: shrink rather than break.
        {"a word wider than the box", {{0, 0}, {measureText(fonts(), "laughs", false, st, 1).x - 4, 400}}, 20, true, true},
    };
    for (const Case& c : cases) {
        TextBox box{c.box, TextAnchor::MiddleCenter};
        TextFit f = fitText(fonts(), line, false, st, 1, box, c.floor);
        EXPECT_EQ(f.fits, c.fits) << c.what;
        // Text that does not fit even at the floor counts as shrunk too, so a smaller size alone
        // does not mean success; fits tells the two apart.
        EXPECT_EQ(f.size < st.size, c.shrinks) << c.what;
        EXPECT_GE(f.size, c.floor) << c.what;
        // Laid out at the size found, the text is whole: no line left out, no word broken.
        TextStyle at = st;
        at.size = f.size;
        TextLayout l;
        layoutText(fonts(), line, false, at, f.markupScale, box, l);
        // fitText's answer is checked against a real layout at the size it returned, so the two
        // must agree on what counts as whole.
        EXPECT_EQ(!l.truncated && !l.brokeWord, c.fits) << c.what;
        // Only a text that had to shrink is at its limit; one that kept its own size may have room
        // to spare.
        if (c.fits && c.shrinks) {
            // One pixel more and it would not be.
            at.size = f.size + 1;
            layoutText(fonts(), line, false, at, f.markupScale, box, l);
            EXPECT_TRUE(l.truncated || l.brokeWord || l.size.x > c.box.size().x) << c.what;
        }
    }
}

TEST(TextFit, MarkupSizesShrinkInStep) {
    TextStyle st{Face::Sans, 40};
    const char* s = "big <size=60>BANG</size> now";
    Vec2 one = measureText(fonts(), s, true, st, 1);
    // One line's height: too narrow for it, and no room for a second line.
    TextBox box{{{0, 0}, {one.x * 0.7f, one.y + 2}}, TextAnchor::UpperLeft};
    TextFit f = fitText(fonts(), s, true, st, 1, box, 10);
    ASSERT_TRUE(f.fits);
    EXPECT_LT(f.size, 40);
    // Sizes in the markup keep their proportion to the rest. If the text went from 40 down to 28,
    // the scale would be 0.7 and <size=60> would draw at 42, still one and a half times as large.
    EXPECT_NEAR(f.markupScale, f.size / 40.0f, 1e-4f);
}

TEST(TextLayout, BoundsHugTheLinesForABacking) {
    ScreenRect r{{0, 0}, {1000, 300}};
    TextLayout centred = lay("Run!", r, TextAnchor::MiddleCenter, 40);
    EXPECT_NEAR(centred.bounds.center().x, 500, 1);
    EXPECT_NEAR(centred.bounds.center().y, 150, 1);
    // The bounds are as wide as the text, not as the box of 1000, so a backing drawn from them
    // fits closely round the words.
    EXPECT_NEAR(centred.bounds.size().x, centred.size.x, 0.01f);
    EXPECT_NEAR(centred.bounds.size().y, centred.size.y, 0.01f);
    TextLayout right = lay("Run!", r, TextAnchor::UpperRight, 40);
    EXPECT_NEAR(right.bounds.max.x, 1000, 1);
    // Upper alignment puts the top of the line, not of the glyphs, on the box's edge, so this
    // holds almost exactly.
    EXPECT_NEAR(right.bounds.max.y, 300, 0.01f);
}
