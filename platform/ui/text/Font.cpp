/*
 * Loads TrueType faces with stb_truetype, packs their rasterised glyphs into one single-channel
 * bitmap and decodes UTF-8. Fonts owns a FontFace per Face value and the atlas. A caller takes a
 * face, turns code points into glyph indices, then asks the atlas for each glyph, which is
 * rasterised on first use and cached. Metrics come out in pixels only through a scale from
 * scaleFor. A full atlas keeps its contents until clearIfFull, and takeDirtyRows hands out the
 * rows that changed.
 */
#include "platform/ui/text/Font.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/Files.h"
#include "platform/core/Log.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace ph::text {

// ---- FontFace ---------------------------------------------------------------------------------

struct FontFace::Impl {
    // info keeps a pointer into these bytes, so they must outlive it and must not be reallocated
    // once it is set up.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
};

FontFace::FontFace() : m_impl(std::make_unique<Impl>()) {}
FontFace::~FontFace() = default;

bool FontFace::load(const std::string& path, std::string& error) {
    std::string bytes, why;
    if (!readRegularFile(path, bytes, why)) {
        error = path + ": " + why;
        return false;
    }
    m_impl->data.assign(bytes.begin(), bytes.end());
    const unsigned char* d = m_impl->data.data();
    int offset = m_impl->data.size() >= 12 ? stbtt_GetFontOffsetForIndex(d, 0) : -1;
    if (offset < 0 || !stbtt_InitFont(&m_impl->info, d, offset)) {
        error = path + " is not a TrueType font";
        m_impl->data.clear();
        return false;
    }
    m_loaded = true;
    return true;
}

// Pixels over units per em: at 16 pixels a face with 2048 units gives 1/128, so an advance of 1024
// units becomes 8 pixels.
float FontFace::scaleFor(float pixels) const { return stbtt_ScaleForMappingEmToPixels(&m_impl->info, pixels); }

int FontFace::glyphIndex(uint32_t cp) const { return stbtt_FindGlyphIndex(&m_impl->info, int(cp)); }

float FontFace::advance(int glyph, float scale) const {
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&m_impl->info, glyph, &adv, &lsb);
    return float(adv) * scale;
}

float FontFace::kerning(int left, int right, float scale) const {
    return float(stbtt_GetGlyphKernAdvance(&m_impl->info, left, right)) * scale;
}

void FontFace::lineMetrics(float scale, float& ascent, float& descent, float& lineGap) const {
    int a = 0, d = 0, g = 0;
    stbtt_GetFontVMetrics(&m_impl->info, &a, &d, &g);
    ascent = float(a) * scale;
    descent = float(d) * scale;
    lineGap = float(g) * scale;
}

void FontFace::bitmapBox(int glyph, float scale, int& x0, int& y0, int& x1, int& y1) const {
    stbtt_GetGlyphBitmapBox(&m_impl->info, glyph, scale, scale, &x0, &y0, &x1, &y1);
}

void FontFace::rasterize(int glyph, float scale, uint8_t* out, int w, int h, int stride) const {
    stbtt_MakeGlyphBitmap(&m_impl->info, out, w, h, stride, scale, scale, glyph);
}

// ---- GlyphAtlas -------------------------------------------------------------------------------

namespace {
constexpr int kPad = 1;  // empty texels round every glyph, so filtering never picks up a neighbour
}

// At least 256 leaves room for the two shapes clear() places without checking the result: 6 + 130
// = 136 texels across, padding included. m_size is declared before m_pixels, so it is set when the
// buffer is sized.
GlyphAtlas::GlyphAtlas(int size) : m_size(std::max(size, 256)), m_pixels(size_t(m_size) * size_t(m_size), 0) { clear(); }

void GlyphAtlas::clear() {
    std::fill(m_pixels.begin(), m_pixels.end(), uint8_t(0));
    m_glyphs.clear();
    m_shelfX = m_shelfY = m_shelfH = 0;
    m_full = false;
    ++m_generation;
    // A 4×4 block of full coverage at the start; its middle is the solid texel.
    int x = 0, y = 0;
    // Lands at (1, 1) on the empty atlas, so the solid point is 3 / m_size: the corner where
    // texels 2 and 3 meet, and filtering there blends full coverage only.
    place(4, 4, x, y);
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) m_pixels[size_t(y + j) * size_t(m_size) + size_t(x + i)] = 255;
    m_solid = {(float(x) + 2.0f) / float(m_size), (float(y) + 2.0f) / float(m_size)};
    // Coverage of each texel by the circle, sampled 4 x 4 so the rim is smooth.
    place(kDiscSize, kDiscSize, x, y);
    const float r = kDiscSize * 0.5f;
    for (int j = 0; j < kDiscSize; ++j)
        for (int i = 0; i < kDiscSize; ++i) {
            int inside = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    float dx = float(i) + (float(sx) + 0.5f) / 4 - r, dy = float(j) + (float(sy) + 0.5f) / 4 - r;
                    inside += dx * dx + dy * dy <= r * r;
                }
            // inside runs from 0 to 16, so a half covered texel gets 8 * 255 / 16 = 127 and a full
            // one 255.
            m_pixels[size_t(y + j) * size_t(m_size) + size_t(x + i)] = uint8_t(inside * 255 / 16);
        }
    m_discMin = {float(x) / float(m_size), float(y) / float(m_size)};
    m_discMax = {float(x + kDiscSize) / float(m_size), float(y + kDiscSize) / float(m_size)};
    m_dirtyY0 = 0;
    m_dirtyY1 = m_size;
}

// Shelf packing: rectangles go left to right, and one that would pass the right edge opens a new
// shelf below the tallest on the current one. x and y exclude the padding and stay untouched when
// this returns false.
bool GlyphAtlas::place(int w, int h, int& x, int& y) {
    w += 2 * kPad;
    h += 2 * kPad;
    if (w > m_size || h > m_size) return false;
    if (m_shelfX + w > m_size) {
        m_shelfY += m_shelfH;
        m_shelfX = 0;
        m_shelfH = 0;
    }
    if (m_shelfY + h > m_size) return false;
    x = m_shelfX + kPad;
    y = m_shelfY + kPad;
    m_shelfX += w;
    m_shelfH = std::max(m_shelfH, h);
    return true;
}

const Glyph& GlyphAtlas::glyph(const FontFace& font, Face face, int pixelSize, int glyphIndex) {
    pixelSize = std::clamp(pixelSize, 1, kMaxRasterSize);
    // The size needs 9 bits at most, so the three parts cannot overlap. The face is the one asked
    // for: two faces that fall back to the same file get separate entries.
    uint64_t key = (uint64_t(face) << 56) | (uint64_t(pixelSize) << 32) | uint64_t(uint32_t(glyphIndex));
    auto [it, inserted] = m_glyphs.try_emplace(key);
    Glyph& g = it->second;
    if (!inserted) return g;
    float scale = font.scaleFor(float(pixelSize));
    int bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
    font.bitmapBox(glyphIndex, scale, bx0, by0, bx1, by1);
    int w = bx1 - bx0, h = by1 - by0;
    g.x0 = bx0;
    g.x1 = bx1;
    g.y0 = -by1;  // the rasteriser measures y downwards
    g.y1 = -by0;
    if (w <= 0 || h <= 0) return g;
    int x = 0, y = 0;
    if (!place(w, h, x, y)) {
        // Drawn as nothing this frame; the atlas starts over before the next one. Forgetting
        // the glyph lets the next frame ask again.
        m_full = true;
        m_glyphs.erase(it);
        // g went with the erased entry; a shared empty glyph gives the caller something valid to
        // refer to.
        static const Glyph none;
        return none;
    }
    font.rasterize(glyphIndex, scale, &m_pixels[size_t(y) * size_t(m_size) + size_t(x)], w, h, m_size);
    float inv = 1.0f / float(m_size);
    g.u0 = float(x) * inv;
    g.v0 = float(y) * inv;
    g.u1 = float(x + w) * inv;
    g.v1 = float(y + h) * inv;
    g.inAtlas = true;
    // An empty range is replaced, not widened: after takeDirtyRows both ends are 0, and a minimum
    // with 0 would stretch the upload back to the first row.
    if (m_dirtyY0 >= m_dirtyY1) {
        m_dirtyY0 = y;
        m_dirtyY1 = y + h;
    } else {
        m_dirtyY0 = std::min(m_dirtyY0, y);
        m_dirtyY1 = std::max(m_dirtyY1, y + h);
    }
    return g;
}

bool GlyphAtlas::takeDirtyRows(int& y0, int& y1) {
    if (m_dirtyY0 >= m_dirtyY1) return false;
    y0 = m_dirtyY0;
    y1 = m_dirtyY1;
    m_dirtyY0 = m_dirtyY1 = 0;
    return true;
}

void GlyphAtlas::clearIfFull() {
    if (m_full) clear();
}

// ---- Fonts ------------------------------------------------------------------------------------

Fonts::Fonts() {
    // Same order as Face, whose values index m_faces; the assertion checks only the count.
    static const char* files[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf"};
    static_assert(std::size(files) == size_t(Face::Count));
    std::vector<std::string> dirs;
    if (const char* env = std::getenv("PRANKHOUSE_FONT_DIR"); env && *env) dirs.emplace_back(env);
    for (const char* d : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu", "/usr/share/fonts/TTF",
                          "/usr/local/share/fonts", "/usr/share/fonts/dejavu-sans-fonts"})
        dirs.emplace_back(d);
    // Each slot gets an object even if no file loads, since face() and available() dereference it
    // unchecked. The first folder with a loadable file wins; a missing file is passed over
    // silently, one that fails to load is logged.
    for (size_t f = 0; f < size_t(Face::Count); ++f) {
        m_faces[f] = std::make_unique<FontFace>();
        for (const std::string& d : dirs) {
            std::string error;
            std::string path = d + "/" + files[f];
            if (isRegularFile(path) && m_faces[f]->load(path, error)) break;
            if (!error.empty()) Log::warning("font: ", error);
        }
    }
    if (!available()) Log::warning("DejaVu Sans was not found (install fonts-dejavu-core); text is not drawn");
}

// Once available() holds, Sans is loaded and each path here ends in a loaded face; otherwise the
// result may be an empty one.
const FontFace& Fonts::face(Face f) const {
    const FontFace& want = *m_faces[size_t(f)];
    if (want.loaded()) return want;
    // Bold falls back to its regular face, mono to sans.
    if (f == Face::MonoBold && m_faces[size_t(Face::Mono)]->loaded()) return *m_faces[size_t(Face::Mono)];
    if (f == Face::SansBold || f == Face::Mono || f == Face::MonoBold) return *m_faces[size_t(Face::Sans)];
    return want;
}

// ---- UTF-8 ------------------------------------------------------------------------------------

uint32_t nextCodepoint(const std::string_view& s, size_t& i) {
    constexpr uint32_t kBad = 0xFFFD;
    auto b = [&](size_t k) { return uint8_t(s[k]); };
    uint8_t c = b(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    // Lead bytes only: 80 to BF are continuations, C0 and C1 could start nothing but overlong
    // forms, and F5 upwards would pass U+10FFFF.
    int len = c >= 0xF0 && c < 0xF5 ? 4 : c >= 0xE0 ? (c < 0xF0 ? 3 : 0) : c >= 0xC2 ? 2 : 0;
    if (len == 0 || i + size_t(len) > s.size()) {
        ++i;
        return kBad;
    }
    // Keeps the payload bits of the lead byte. E2 82 AC builds up as 0x2, 0x82, 0x20AC.
    uint32_t cp = c & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
        uint8_t n = b(i + size_t(k));
        if ((n & 0xC0) != 0x80) {
            // Stops at the offending byte without consuming it: E2 41 reads as U+FFFD, then as
            // 'A'.
            i += size_t(k);
            return kBad;
        }
        cp = (cp << 6) | (n & 0x3F);
    }
    i += size_t(len);
    // Overlong forms, surrogates and values past Unicode are not characters.
    static const uint32_t minOf[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < minOf[len] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return kBad;
    return cp;
}

}  // namespace ph::text
