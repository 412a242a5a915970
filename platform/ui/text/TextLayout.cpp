/*
 * Text becomes quads in three steps: prepare resolves markup into characters that each point at a
 * shared run style, breakLines groups the characters into lines, and layoutText aligns the lines
 * and emits one quad for each glyph the atlas holds. Fitting and measuring run the first two steps
 * through the same code, so their line breaks agree with the drawing. Of these functions only
 * layoutText asks the atlas for glyphs; the others need just font metrics. Screen y grows upwards
 * while atlas v grows downwards, which the clipping code has to reconcile.
 */
#include "platform/ui/text/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/RichMarkup.h"

namespace ph::text {

namespace {

// Slant of synthesised italics: x moves this much per pixel above the baseline. The core
// DejaVu package has no oblique face.
constexpr float kItalicSlant = 0.2f;

// Everything a run needs, resolved once and shared by its characters. Metrics and advances already
// include k, whereas scale does not, so a value fetched from the font with scale must still be
// multiplied by k.
struct RunStyle {
    Face face;
    float size;      // drawn pixels, as asked for
    int rasterSize;  // whole pixels the glyphs are rasterised at
    float k;         // drawn size over raster size (1 up to kMaxRasterSize)
    float scale;     // font units to raster pixels
    Color color;
    bool italic;
    float ascent, descent, gap;  // drawn pixels
};

struct Char {
    uint32_t cp;
    int glyph;
    int style;
    float advance;  // drawn pixels
    float kern;     // against the character before, when both share a style
};

// A range into Prepared::chars, so a line is only meaningful beside the Prepared it was broken
// from. Descent is negative, which is why height() subtracts it.
struct Line {
    size_t begin, end;  // characters [begin, end)
    float width = 0;    // without trailing spaces
    float ascent = 0, descent = 0, gap = 0;
    float height() const { return ascent - descent + gap; }
};

struct Prepared {
    std::vector<RunStyle> styles;
    std::vector<Char> chars;
};

// Bold only adds: a base that is already a bold face stays bold even when the flag is false.
Face faceFor(Face base, bool bold) {
    bool mono = base == Face::Mono || base == Face::MonoBold;
    if (bold || base == Face::SansBold || base == Face::MonoBold) return mono ? Face::MonoBold : Face::SansBold;
    return mono ? Face::Mono : Face::Sans;
}

// Returns the index of an equal style or appends a new one. Neighbouring spans that end up looking
// the same therefore share an index, which lets prepare kern across the boundary between them.
int styleIndex(Prepared& p, const Fonts& fonts, Face face, float size, Color color, bool italic) {
    size = isFinite(size) ? std::clamp(size, 1.0f, 4096.0f) : 14.0f;
    for (size_t i = 0; i < p.styles.size(); ++i) {
        const RunStyle& s = p.styles[i];
        if (s.face == face && s.size == size && s.color == color && s.italic == italic) return int(i);
    }
    RunStyle s;
    s.face = face;
    s.size = size;
    s.rasterSize = std::clamp(int(std::lround(size)), 1, kMaxRasterSize);
    // Above the raster limit the glyphs are stretched: size 512 is rasterised at 256 with k = 2.
    // Below it k stays 1 even when rounding changed the size, so size 14.4 is drawn as 14.
    s.k = size > float(kMaxRasterSize) ? size / float(kMaxRasterSize) : 1.0f;
    const FontFace& f = fonts.face(face);
    s.scale = f.scaleFor(float(s.rasterSize));
    f.lineMetrics(s.scale, s.ascent, s.descent, s.gap);
    s.ascent *= s.k;
    s.descent *= s.k;
    s.gap *= s.k;
    s.color = color;
    s.italic = italic;
    p.styles.push_back(s);
    return int(p.styles.size() - 1);
}

void prepare(const Fonts& fonts, std::string_view text, bool rich, const TextStyle& base, float markupScale, Prepared& p) {
    std::vector<RichSpan> spans;
    if (rich) {
        parseRichText(text, spans);
    } else {
        RichSpan all;
        all.text = text;
        spans.push_back(all);
    }
    if (!isFinite(markupScale) || markupScale <= 0) markupScale = 1;
    for (const RichSpan& span : spans) {
        Color c = base.color;
        // The base alpha also fades coloured spans: a span alpha of 0.5 on a base alpha of 0.5
        // gives 0.25.
        if (span.hasColor) c = {span.color.r, span.color.g, span.color.b, span.color.a * base.color.a};
        float size = span.size > 0 ? span.size * markupScale : base.size;
        int si = styleIndex(p, fonts, faceFor(base.face, base.bold || span.bold), size, c, base.italic || span.italic);
        // Taken after styleIndex, whose push_back may move the vector. The reference stays valid
        // because the loop below adds no styles.
        const RunStyle& st = p.styles[size_t(si)];
        const FontFace& f = fonts.face(st.face);
        for (size_t i = 0; i < span.text.size();) {
            uint32_t cp = nextCodepoint(span.text, i);
            // Dropping carriage returns makes "\r\n" a single line break.
            if (cp == '\r') continue;
            if (cp == '\t') cp = ' ';
            Char ch{cp, 0, si, 0, 0};
            if (cp != '\n') {
                ch.glyph = f.glyphIndex(cp);
                ch.advance = f.advance(ch.glyph, st.scale) * st.k;
                // Glyph indices and scale belong to one style, so a pair is kerned only when both
                // characters share it; a newline ends the pair as well.
                if (!p.chars.empty() && p.chars.back().style == si && p.chars.back().cp != '\n')
                    ch.kern = f.kerning(p.chars.back().glyph, ch.glyph, st.scale) * st.k;
            }
            p.chars.push_back(ch);
        }
    }
}

// Lines broken at spaces to `maxWidth`; true when a word had to be broken inside it.
bool breakLines(const Prepared& p, float maxWidth, bool wrap, std::vector<Line>& lines) {
    // Greedy breaking. With 10-pixel characters and a width of 35, "ab cd" reaches 40 at the c, so
    // the line closes at the space as "ab", and "cd" starts the next.
    const auto& cs = p.chars;
    bool brokeWord = false;
    size_t start = 0;
    // `end` is excluded from the line and `next` begins the following one; passing end + 1 drops
    // the newline or space between them.
    auto close = [&](size_t end, size_t next) {
        lines.push_back({start, end});
        start = next;
    };
    float x = 0;
    size_t lastSpace = SIZE_MAX;
    for (size_t i = 0; i < cs.size(); ++i) {
        const Char& c = cs[i];
        if (c.cp == '\n') {
            close(i, i + 1);
            x = 0;
            lastSpace = SIZE_MAX;
            continue;
        }
        float w = c.advance + (i > start ? c.kern : 0.0f);
        // Spaces never cause a break, so they may hang past the edge. Requiring i > start leaves
        // at least one character on each line broken here, even at zero width.
        if (wrap && c.cp != ' ' && i > start && x + w > maxWidth + 0.01f) {
            if (lastSpace != SIZE_MAX && lastSpace >= start) {
                close(lastSpace, lastSpace + 1);
                // Spaces that followed the break begin no line.
                while (start < i && cs[start].cp == ' ') ++start;
            } else {
                close(i, i);
                brokeWord = true;
            }
            x = 0;
            // The characters carried over from the old line are summed again, this time without
            // the first one's kerning, since it now starts a line.
            for (size_t k = start; k < i; ++k) x += cs[k].advance + (k > start ? cs[k].kern : 0.0f);
            w = c.advance + (i > start ? c.kern : 0.0f);
            lastSpace = SIZE_MAX;
        }
        x += w;
        if (c.cp == ' ') lastSpace = i;
    }
    // Runs even with nothing left over, so "a\n" gives two lines, the second one empty.
    close(cs.size(), cs.size());
    // Widths without trailing spaces; heights from the tallest run on each line.
    for (Line& l : lines) {
        // Only the width ignores trailing spaces; the line's range keeps them. Right-aligned text
        // thus ends at its last visible character.
        size_t end = l.end;
        while (end > l.begin && cs[end - 1].cp == ' ') --end;
        float w = 0;
        for (size_t k = l.begin; k < end; ++k) w += cs[k].advance + (k > l.begin ? cs[k].kern : 0.0f);
        l.width = w;
        bool any = false;
        for (size_t k = l.begin; k < l.end; ++k) {
            const RunStyle& s = p.styles[size_t(cs[k].style)];
            // The three extremes may come from different runs. Descent takes the minimum because
            // it is negative.
            l.ascent = any ? std::max(l.ascent, s.ascent) : s.ascent;
            l.descent = any ? std::min(l.descent, s.descent) : s.descent;
            l.gap = any ? std::max(l.gap, s.gap) : s.gap;
            any = true;
        }
        // A blank line takes the style of its own newline. One after a final newline begins past
        // the last character, so the index is clamped back to that newline.
        if (!any && !p.styles.empty()) {
            // An empty line is as tall as the text around it.
            size_t k = std::min(l.begin, cs.size() - 1);
            const RunStyle& s = p.styles[cs.empty() ? 0 : size_t(cs[k].style)];
            l.ascent = s.ascent;
            l.descent = s.descent;
            l.gap = s.gap;
        }
    }
    return brokeWord;
}

// Cuts a quad to the rectangle; false when nothing of it is left.
bool clipQuad(GlyphQuad& q, const ScreenRect& r, bool sheared) {
    float x0 = q.corner[0].x, x1 = q.corner[1].x, y0 = q.corner[0].y, y1 = q.corner[3].y;
    // Past this test, a quad that crosses the bottom or top edge has a height above zero, so the
    // divisions by h below are sound.
    if (y1 <= r.min.y || y0 >= r.max.y) return false;
    float h = y1 - y0;
    if (y0 < r.min.y || y1 > r.max.y) {
        float ny0 = std::max(y0, r.min.y), ny1 = std::min(y1, r.max.y);
        // v runs downwards: the top of the quad is uvMin.y.
        float dv = q.uvMax.y - q.uvMin.y;
        // For a quad from y 0 to 10 with v 0.2 to 0.3, cutting the lowest 4 pixels leaves top at
        // 0.2 and moves bottom to 0.2 + 0.1 * 6 / 10 = 0.26.
        float top = q.uvMin.y + dv * (y1 - ny1) / h, bottom = q.uvMin.y + dv * (y1 - ny0) / h;
        float slope = sheared ? (q.corner[3].x - q.corner[0].x) / h : 0.0f;
        // Cut corners slide along the slanted side, so the remaining part keeps its angle.
        for (int i : {0, 1}) q.corner[i] = {q.corner[i].x + slope * (ny0 - y0), ny0};
        for (int i : {2, 3}) q.corner[i] = {q.corner[i].x - slope * (y1 - ny1), ny1};
        q.uvMin.y = top;
        q.uvMax.y = bottom;
    }
    if (sheared) {
        // A slanted glyph at a side edge is squeezed in rather than cut: a few pixels of slant.
        bool anyInside = false;
        // Inside is tested before clamping, because afterwards no corner lies beyond the sides.
        // The atlas coordinates stay as they are, which is what squeezes the glyph.
        for (auto& c : q.corner) {
            anyInside |= c.x > r.min.x && c.x < r.max.x;
            c.x = std::clamp(c.x, r.min.x, r.max.x);
        }
        return anyInside;
    }
    if (x1 <= r.min.x || x0 >= r.max.x) return false;
    float w = x1 - x0;
    float nx0 = std::max(x0, r.min.x), nx1 = std::min(x1, r.max.x);
    float du = q.uvMax.x - q.uvMin.x;
    float u0 = q.uvMin.x + du * (nx0 - x0) / w, u1 = q.uvMin.x + du * (nx1 - x0) / w;
    q.corner[0].x = q.corner[3].x = nx0;
    q.corner[1].x = q.corner[2].x = nx1;
    q.uvMin.x = u0;
    q.uvMax.x = u1;
    return true;
}

}  // namespace

// The output is reset before the early returns, so a reused TextLayout never keeps quads from an
// earlier text.
void layoutText(Fonts& fonts, std::string_view text, bool rich, const TextStyle& base, float markupScale,
                const TextBox& box, TextLayout& out) {
    out.quads.clear();
    out.size = {};
    out.bounds = {box.rect.min, box.rect.min};
    out.lines = 0;
    out.truncated = false;
    out.brokeWord = false;
    if (!fonts.available() || text.empty()) return;
    Prepared p;
    prepare(fonts, text, rich, base, markupScale, p);
    if (p.styles.empty()) return;
    Vec2 boxSize = box.rect.size();
    std::vector<Line> lines;
    out.brokeWord = breakLines(p, std::max(boxSize.x, 0.0f), box.wrap, lines);

    size_t keep = lines.size();
    float total = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        float h = lines[i].height();
        // The first line stays however tall it is. With lines of 15 in a box of 40, the third
        // would reach 45, above 40.5, so two are kept and total stays 30.
        if (box.clip && i > 0 && total + h > boxSize.y + 0.5f) {
            keep = i;
            out.truncated = true;
            break;
        }
        total += h;
    }
    lines.resize(keep);
    float widest = 0;
    for (const Line& l : lines) widest = std::max(widest, l.width);
    out.size = {widest, total};
    out.lines = int(lines.size());

    int a = int(box.alignment);
    int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    // The top edge of the whole block, with y up. In a box from 0 to 100, a block of 30 starts at
    // 100, 65 or 30 for the three rows.
    float top = row == 0 ? box.rect.max.y : row == 1 ? box.rect.center().y + total * 0.5f : box.rect.min.y + total;
    float y = top;
    auto lineStart = [&](const Line& line) {
        return column == 0 ? box.rect.min.x : column == 1 ? box.rect.center().x - line.width * 0.5f : box.rect.max.x - line.width;
    };
    float left = lines.empty() ? box.rect.min.x : 1e30f, right = lines.empty() ? box.rect.min.x : -1e30f;
    for (const Line& line : lines) {
        left = std::min(left, lineStart(line));
        right = std::max(right, lineStart(line) + line.width);
    }
    out.bounds = {{left, top - total}, {right, top}};
    GlyphAtlas& atlas = fonts.atlas();
    for (const Line& line : lines) {
        // Only the baseline is rounded; y keeps its fraction, so rounding errors do not add up
        // from line to line.
        float baseline = std::round(y - line.ascent);
        y -= line.height();
        float x = lineStart(line);
        float pen = std::round(x);
        for (size_t k = line.begin; k < line.end; ++k) {
            const Char& c = p.chars[k];
            // Skipped for the first character, matching how breakLines summed the width that the
            // alignment used.
            if (k > line.begin) pen += c.kern;
            const RunStyle& st = p.styles[size_t(c.style)];
            const Glyph& g = atlas.glyph(fonts.face(st.face), st.face, st.rasterSize, c.glyph);
            if (g.inAtlas) {
                GlyphQuad q;
                // Each glyph snaps to a whole pixel while pen keeps the fractional position for
                // the next one.
                float gx = std::round(pen);
                float x0 = gx + float(g.x0) * st.k, x1 = gx + float(g.x1) * st.k;
                float y0 = baseline + float(g.y0) * st.k, y1 = baseline + float(g.y1) * st.k;
                // The slant pivots on the baseline: an edge 10 pixels above it moves 2 right, one
                // 5 below it moves 1 left.
                float s0 = st.italic ? kItalicSlant * (y0 - baseline) : 0.0f;
                float s1 = st.italic ? kItalicSlant * (y1 - baseline) : 0.0f;
                q.corner[0] = {x0 + s0, y0};
                q.corner[1] = {x1 + s0, y0};
                q.corner[2] = {x1 + s1, y1};
                q.corner[3] = {x0 + s1, y1};
                q.uvMin = {g.u0, g.v0};
                q.uvMax = {g.u1, g.v1};
                q.color = st.color;
                if (!box.clip || clipQuad(q, box.rect, st.italic)) out.quads.push_back(q);
            }
            // The pen also advances for glyphs without a quad, so spaces and glyphs missing from
            // the atlas keep their room.
            pen += c.advance;
        }
    }
}

namespace {

// Whether the text at `size` fits the box whole, without touching the atlas.
bool fitsAt(const Fonts& fonts, std::string_view text, bool rich, const TextStyle& base, float markupScale,
            const TextBox& box, float size) {
    TextStyle st = base;
    st.size = size;
    Prepared p;
    // Markup sizes shrink by the same ratio as the base: trying 10 for a base of 20 halves the
    // markup scale.
    prepare(fonts, text, rich, st, markupScale * size / base.size, p);
    if (p.styles.empty()) return true;
    Vec2 boxSize = box.rect.size();
    std::vector<Line> lines;
    // A broken word rejects the size even if the lines would fit. With wrapping off no word
    // breaks, and the width test decides.
    if (breakLines(p, std::max(boxSize.x, 0.0f), box.wrap, lines)) return false;
    float total = 0, widest = 0;
    for (const Line& l : lines) {
        total += l.height();
        widest = std::max(widest, l.width);
    }
    // Half a pixel of slack, as the layout gives: a box made to measure holds its text.
    return total <= boxSize.y + 0.5f && widest <= boxSize.x + 0.5f;
}

}  // namespace

TextFit fitText(Fonts& fonts, std::string_view text, bool rich, const TextStyle& base, float markupScale,
                const TextBox& box, float minSize) {
    TextFit fit{base.size, markupScale, true};
    // Nothing to measure counts as fitting at the unchanged size. The size test also rejects NaN
    // and protects the later divisions by base.size.
    if (!fonts.available() || text.empty() || !(base.size > 0) || !isFinite(base.size)) return fit;
    if (fitsAt(fonts, text, rich, base, markupScale, box, base.size)) return fit;
    // Whole pixel sizes between the floor and the label's own size: the text is rasterised at
    // whole pixels anyway, and a size found once is found again on every frame and in the check.
    float floor = isFinite(minSize) ? std::clamp(minSize, 1.0f, base.size) : base.size;
    // A base of 20 and a floor of 12.5 give 13 to 19, as 20 itself has already failed. The small
    // epsilon stops a float just above a whole number from being rounded up to the next.
    int lo = int(std::ceil(floor - 1e-3f)), hi = int(std::ceil(base.size - 1e-3f)) - 1;
    int best = 0;
    // Binary search for the largest fitting size, taking it that sizes below a fitting one fit
    // too. From 13 to 19, if 17 is the largest that fits, it tries 16, 18, then 17.
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        if (fitsAt(fonts, text, rich, base, markupScale, box, float(mid))) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    // Candidates start at 1, so a best of 0 can only mean that none fitted.
    fit.size = best > 0 ? float(best) : floor;
    fit.fits = best > 0;
    fit.markupScale = markupScale * fit.size / base.size;
    return fit;
}

// Converts the label's sizes to pixels and fits them with wrapping and clipping on. Drawing at the
// result needs fit.markupScale rather than `scale`, or markup sizes would not shrink with the
// text.
LabelFit fitLabel(Fonts& fonts, const Text& label, std::string_view text, const ScreenRect& rect, float scale) {
    LabelFit f;
    f.style.size = float(label.fontSize) * scale;
    f.style.color = label.color;
    // The label's runtime type decides whether tags are read as markup.
    f.rich = dynamic_cast<const RichText*>(&label) != nullptr;
    f.box = {rect, label.alignment, true, true};
    f.fit = fitText(fonts, text, f.rich, f.style, scale, f.box, label.floorSize() * scale);
    f.style.size = f.fit.size;
    return f;
}

// The width of 0 passed to breakLines has no effect because wrapping is off; only newlines split
// the text.
Vec2 measureText(Fonts& fonts, std::string_view text, bool rich, const TextStyle& base, float markupScale) {
    if (!fonts.available() || text.empty()) return {};
    Prepared p;
    prepare(fonts, text, rich, base, markupScale, p);
    std::vector<Line> lines;
    breakLines(p, 0, false, lines);
    Vec2 size;
    for (const Line& l : lines) {
        size.x = std::max(size.x, l.width);
        size.y += l.height();
    }
    return size;
}

}  // namespace ph::text
