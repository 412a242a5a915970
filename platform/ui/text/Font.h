// TrueType faces and the glyph atlas the HUD's text is drawn from. CPU only: the atlas is a
// one-channel bitmap that the renderer uploads where it changed.
//
// Glyphs are rasterised at the exact pixel size they are drawn at (up to kMaxRasterSize, above
// which they are scaled), so text stays crisp at every window size. The atlas fills shelf by
// shelf; when it is full it is cleared at the next frame and refilled with what is drawn then.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"

namespace ph::text {

enum class Face : uint8_t { Sans, SansBold, Mono, MonoBold, Count };

constexpr int kMaxRasterSize = 256;

// One font file.
class FontFace {
public:
    FontFace();
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    bool load(const std::string& path, std::string& error);
    bool loaded() const { return m_loaded; }

    // Scale from font units to pixels for a font size of `pixels` (the em square).
    float scaleFor(float pixels) const;
    // 0 (the missing-glyph box) for a character the font does not have.
    int glyphIndex(uint32_t codepoint) const;
    float advance(int glyph, float scale) const;
    float kerning(int left, int right, float scale) const;
    // Ascent above the baseline (positive), descent below it (negative), gap between lines.
    void lineMetrics(float scale, float& ascent, float& descent, float& lineGap) const;
    // Bitmap box of a glyph at `scale`, y down from the baseline as the rasteriser gives it.
    void bitmapBox(int glyph, float scale, int& x0, int& y0, int& x1, int& y1) const;
    void rasterize(int glyph, float scale, uint8_t* out, int w, int h, int stride) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    bool m_loaded = false;
};

struct Glyph {
    // Bitmap box relative to the pen on the baseline, pixels at the raster size, y up.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas coordinates, v down
    bool inAtlas = false;                 // false: nothing to draw (a space, or the atlas is full)
};

class GlyphAtlas {
public:
    explicit GlyphAtlas(int size = 2048);

    int size() const { return m_size; }
    const uint8_t* pixels() const { return m_pixels.data(); }

    // The glyph rasterised at `pixelSize` (whole pixels, at most kMaxRasterSize).
    const Glyph& glyph(const FontFace& font, Face face, int pixelSize, int glyphIndex);
    // Atlas coordinates of a fully covered texel: solid shapes share the text's texture.
    Vec2 solidTexel() const { return m_solid; }
    // A smooth round disc filling the cell from `discMin` (top-left) to `discMax`: dots, knobs
    // and the radar drawn from the same texture.
    Vec2 discMin() const { return m_discMin; }
    Vec2 discMax() const { return m_discMax; }
    static constexpr int kDiscSize = 128;

    // Rows written since the last call, as [y0, y1); false when nothing changed.
    bool takeDirtyRows(int& y0, int& y1);
    // Increments each time the atlas is cleared, so cached layouts know their coordinates are stale.
    uint64_t generation() const { return m_generation; }
    // Starts over when a glyph did not fit; call between frames.
    void clearIfFull();
    bool full() const { return m_full; }

private:
    void clear();
    bool place(int w, int h, int& x, int& y);

    int m_size;
    std::vector<uint8_t> m_pixels;
    std::unordered_map<uint64_t, Glyph> m_glyphs;
    int m_shelfX = 0, m_shelfY = 0, m_shelfH = 0;
    int m_dirtyY0 = 0, m_dirtyY1 = 0;
    bool m_full = false;
    uint64_t m_generation = 0;
    Vec2 m_solid, m_discMin, m_discMax;
};

// The faces the game draws with (DejaVu Sans, its bold, DejaVu Sans Mono) and one atlas.
class Fonts {
public:
    // Looks in PRANKHOUSE_FONT_DIR, then the usual system font folders. A face that cannot be
    // found falls back to the regular one; with none at all, text draws nothing (one warning).
    Fonts();

    const FontFace& face(Face f) const;
    bool available() const { return m_faces[0]->loaded(); }
    GlyphAtlas& atlas() { return m_atlas; }

private:
    std::unique_ptr<FontFace> m_faces[size_t(Face::Count)];
    GlyphAtlas m_atlas;
};

// Decodes one UTF-8 character at `i` and moves past it; malformed bytes read as U+FFFD.
uint32_t nextCodepoint(const std::string_view& s, size_t& i);

}  // namespace ph::text
