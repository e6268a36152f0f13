// Glyphs of one TrueType font baked into a single-channel atlas with stb_truetype,
// and the text layout the UI renderer and the engine's text measure share.
//
//   render::TextAtlas atlas;
//   std::string why;
//   if (!atlas.Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", why)) { log why; }
//   engine::Vector2 size = atlas.Measure("Pot angle ±2.5°", 36.0f, 1.0f);   // em 36 units
//   atlas.ForEachGlyph("Aim", 36.0f, pen, [](const render::GlyphQuad& q) { ... });
//   render::TextBlock b = atlas.Layout(text, 36.0f, 1.0f, {900, 140, true, true, 20});
//   // b.lines wrapped to 900 units, b.em shrunk (not below 20) until b.size fits 900 x 140
//
// Baked: printable ASCII, Latin-1 (°, ±, ×, ...), the dashes, the ellipsis and the
// bullet, as far as the font has them (the browser's font is cut to these:
// web/subset-font.sh). A character outside these draws as '?'.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/math.h"

namespace render {

// One glyph's quad with y up, in the units of the size asked for, and its atlas uvs.
struct GlyphQuad {
    float x0, y0, x1, y1; // left, bottom, right, top
    float u0, v0, u1, v1; // atlas coordinates of the same corners
};

// Limits for Layout: a box to fit (0 = no limit on that axis), whether lines break at
// spaces to its width, and whether the size shrinks (down to minEm) until it fits.
struct TextFit {
    float maxWidth = 0.0f;
    float maxHeight = 0.0f;
    bool wrap = false;
    bool shrink = false;
    float minEm = 0.0f;
};

// Text laid out: its lines, the em size they use and the block's size at that em.
struct TextBlock {
    std::vector<std::string> lines;
    float em = 0.0f;
    engine::Vector2 size{};
};

class TextAtlas {
public:
    static constexpr int kAtlasSize = 1024;
    static constexpr float kBakedEm = 48.0f; // pixels per em in the atlas
    // Small text samples a mipmap of the atlas (a 13-pixel em reads an 8x smaller
    // level than the oversampled bake, where bilinear alone skips thin stems). Glyphs
    // sit kGlyphPadding pixels apart so that levels up to kMipLevels do not blend
    // neighbours into each other.
    static constexpr int kMipLevels = 3;
    static constexpr int kGlyphPadding = 1 << kMipLevels;
    // How far a glyph's quad may reach past its inked box, in atlas pixels: half the gap,
    // so that two neighbours' quads never sample the same texels.
    static constexpr float kQuadMargin = kGlyphPadding / 2;

    bool Load(const std::string& fontPath, std::string& why);
    bool loaded() const { return !m_Pixels.empty(); }
    // Whether the code point was baked (others draw as '?').
    bool Has(std::uint32_t codepoint) const;

    // Single-channel coverage, kAtlasSize squared, row 0 at the top.
    const std::vector<std::uint8_t>& pixels() const { return m_Pixels; }

    // Font metrics at an em size of `em`.
    float Ascent(float em) const { return m_Ascent * em; }
    float Descent(float em) const { return m_Descent * em; } // negative
    float LineHeight(float em, float spacing) const {
        return (m_Ascent - m_Descent + m_LineGap) * em * spacing;
    }

    // The width of one line (no '\n') at an em size.
    float LineWidth(const std::string& utf8Line, float em) const;
    // Widest line by the lines' total height, for the engine's Text::preferredSize.
    engine::Vector2 Measure(const std::string& utf8, float em, float lineSpacing) const;
    // Lines broken at '\n' and, with fit.wrap, at the last space that keeps a line
    // within fit.maxWidth (a word longer than that stands alone); with fit.shrink the
    // em steps down until the block fits both limits or reaches fit.minEm.
    TextBlock Layout(const std::string& utf8, float em, float lineSpacing, const TextFit& fit) const;
    // Walks one line from the baseline point `pen`, calling `emit` for each visible glyph.
    // `em` is in screen pixels: each quad reaches a pixel past its glyph's ink (less for
    // small text), so that a multisampled target keeps the edge stems whole.
    void ForEachGlyph(const std::string& utf8Line, float em, engine::Vector2 pen,
                      const std::function<void(const GlyphQuad&)>& emit) const;

    // Splits at '\n'.
    static std::vector<std::string> Lines(const std::string& utf8);

private:
    struct Glyph {
        std::uint32_t codepoint;
        float x0, y0, x1, y1;                    // atlas pixels
        float xoff, yoff, xoff2, yoff2, advance; // per em = 1, y down from the baseline
    };
    const Glyph* Find(std::uint32_t codepoint) const;

    std::vector<std::uint8_t> m_Pixels;
    std::vector<Glyph> m_Glyphs;                                // sorted by codepoint
    float m_Ascent = 0.8f, m_Descent = -0.2f, m_LineGap = 0.0f; // per em
};

// Decodes the next code point of UTF-8 text from `i`, advancing it; a bad byte reads
// as U+FFFD.
std::uint32_t NextCodepoint(const std::string& text, std::size_t& i);

} // namespace render
