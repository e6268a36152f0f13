// Glyph baking and text layout; see text_atlas.h. The stb implementation comes from
// the system's libstb natively (and from one source file in the browser build).
#include "render/text_atlas.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

namespace render {

namespace {
struct Range {
    std::uint32_t first, last;
};
// What the game's texts use: ASCII, Latin-1 (±, °, ×), – and —, … and •.
constexpr Range kRanges[] = {
    {0x20, 0x7E}, {0xA0, 0xFF}, {0x2013, 0x2014}, {0x2022, 0x2022}, {0x2026, 0x2026}};
} // namespace

std::uint32_t NextCodepoint(const std::string& text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    int extra = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) {
        ++i;
        return c;
    } else if ((c & 0xE0) == 0xC0) {
        extra = 1, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3, cp = c & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    if (i + static_cast<std::size_t>(extra) >= text.size()) { // cut short at the end
        i = text.size();
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char t = byte(i + static_cast<std::size_t>(k));
        if ((t & 0xC0) != 0x80) {
            i += static_cast<std::size_t>(k);
            return 0xFFFD;
        }
        cp = (cp << 6) | (t & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

bool TextAtlas::Load(const std::string& fontPath, std::string& why) {
    std::ifstream in(fontPath, std::ios::binary);
    if (!in) {
        why = "font not found: " + fontPath;
        return false;
    }
    const std::vector<unsigned char> font((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, font.data(), stbtt_GetFontOffsetForIndex(font.data(), 0))) {
        why = "not a TrueType font: " + fontPath;
        return false;
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    const float perEm = stbtt_ScaleForMappingEmToPixels(&info, 1.0f);
    m_Ascent = static_cast<float>(ascent) * perEm;
    m_Descent = static_cast<float>(descent) * perEm;
    m_LineGap = static_cast<float>(gap) * perEm;

    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kAtlasSize) * kAtlasSize);
    stbtt_pack_context pack;
    // The padding keeps neighbours apart down the mipmap chain (kMipLevels halvings).
    // The packer pads only after each glyph, so the glyphs are packed kQuadMargin in
    // from the atlas's top and left edges: every glyph then has that much empty room on
    // each side for its quad's margin (ForEachGlyph).
    const int margin = static_cast<int>(kQuadMargin);
    std::uint8_t* packed = pixels.data() + margin * (kAtlasSize + 1);
    if (!stbtt_PackBegin(&pack, packed, kAtlasSize - margin, kAtlasSize - margin, kAtlasSize, kGlyphPadding,
                         nullptr)) {
        why = "could not start packing the glyph atlas";
        return false;
    }
    // Oversampling keeps small, scaled-down text crisp with bilinear filtering.
    stbtt_PackSetOversampling(&pack, 2, 2);
    std::vector<Glyph> glyphs;
    bool ok = true;
    for (const Range& r : kRanges) {
        const int count = static_cast<int>(r.last - r.first + 1);
        std::vector<stbtt_packedchar> chars(static_cast<std::size_t>(count));
        if (!stbtt_PackFontRange(&pack, font.data(), 0, STBTT_POINT_SIZE(kBakedEm), static_cast<int>(r.first),
                                 count, chars.data()))
            ok = false;
        for (int k = 0; k < count; ++k) {
            const stbtt_packedchar& c = chars[static_cast<std::size_t>(k)];
            const std::uint32_t cp = r.first + static_cast<std::uint32_t>(k);
            // A character the font lacks (a subset cut too small) would bake its empty
            // box; left out, it draws as '?' and Has tells the truth about it.
            if (stbtt_FindGlyphIndex(&info, static_cast<int>(cp)) == 0) continue;
            const float at = kQuadMargin;
            glyphs.push_back({cp, c.x0 + at, c.y0 + at, c.x1 + at, c.y1 + at, c.xoff / kBakedEm,
                              c.yoff / kBakedEm, c.xoff2 / kBakedEm, c.yoff2 / kBakedEm,
                              c.xadvance / kBakedEm});
        }
    }
    stbtt_PackEnd(&pack);
    if (!ok) {
        why = "the glyph atlas is too small for the baked characters";
        return false;
    }
    std::sort(glyphs.begin(), glyphs.end(),
              [](const Glyph& a, const Glyph& b) { return a.codepoint < b.codepoint; });
    m_Glyphs = std::move(glyphs);
    m_Pixels = std::move(pixels);
    return true;
}

const TextAtlas::Glyph* TextAtlas::Find(std::uint32_t codepoint) const {
    auto it = std::lower_bound(m_Glyphs.begin(), m_Glyphs.end(), codepoint,
                               [](const Glyph& g, std::uint32_t cp) { return g.codepoint < cp; });
    if (it != m_Glyphs.end() && it->codepoint == codepoint) return &*it;
    if (codepoint != '?') return Find('?');
    return nullptr;
}

bool TextAtlas::Has(std::uint32_t codepoint) const {
    const Glyph* g = Find(codepoint);
    return g && g->codepoint == codepoint;
}

std::vector<std::string> TextAtlas::Lines(const std::string& utf8) {
    std::vector<std::string> lines(1);
    for (char c : utf8) {
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back().push_back(c);
    }
    return lines;
}

float TextAtlas::LineWidth(const std::string& line, float em) const {
    float w = 0.0f;
    for (std::size_t i = 0; i < line.size();)
        if (const Glyph* g = Find(NextCodepoint(line, i))) w += g->advance * em;
    return w;
}

engine::Vector2 TextAtlas::Measure(const std::string& utf8, float em, float lineSpacing) const {
    const auto lines = Lines(utf8);
    float widest = 0.0f;
    for (const auto& l : lines)
        widest = std::max(widest, LineWidth(l, em));
    return {widest, static_cast<float>(lines.size()) * LineHeight(em, lineSpacing)};
}

TextBlock TextAtlas::Layout(const std::string& utf8, float em, float lineSpacing, const TextFit& fit) const {
    const auto paragraphs = Lines(utf8);
    auto layout = [&](float size) {
        TextBlock b;
        b.em = size;
        for (const std::string& p : paragraphs) {
            if (!fit.wrap || fit.maxWidth <= 0.0f) {
                b.lines.push_back(p);
                continue;
            }
            // Greedy: each word goes on the current line while the line still fits.
            std::string line;
            std::size_t i = 0;
            while (i <= p.size()) {
                std::size_t end = p.find(' ', i);
                if (end == std::string::npos) end = p.size();
                const std::string word = p.substr(i, end - i);
                const std::string joined = line.empty() ? word : line + " " + word;
                if (!line.empty() && LineWidth(joined, size) > fit.maxWidth) {
                    b.lines.push_back(line);
                    line = word;
                } else {
                    line = joined;
                }
                i = end + 1;
            }
            b.lines.push_back(line);
        }
        for (const auto& l : b.lines)
            b.size.x = std::max(b.size.x, LineWidth(l, size));
        b.size.y = static_cast<float>(b.lines.size()) * LineHeight(size, lineSpacing);
        return b;
    };
    auto fits = [&](const TextBlock& b) {
        return (fit.maxWidth <= 0.0f || b.size.x <= fit.maxWidth) &&
               (fit.maxHeight <= 0.0f || b.size.y <= fit.maxHeight);
    };
    TextBlock b = layout(em);
    if (!fit.shrink) return b;
    // Steps of 4 % keep the chosen size within a few percent of the largest that fits.
    const float floor = std::max(fit.minEm, 1.0f);
    while (!fits(b) && b.em > floor)
        b = layout(std::max(floor, b.em * 0.96f));
    return b;
}

void TextAtlas::ForEachGlyph(const std::string& line, float em, engine::Vector2 pen,
                             const std::function<void(const GlyphQuad&)>& emit) const {
    const float inv = 1.0f / static_cast<float>(kAtlasSize);
    for (std::size_t i = 0; i < line.size();) {
        const Glyph* g = Find(NextCodepoint(line, i));
        if (!g) continue;
        if (g->x1 > g->x0) {
            // The quad runs a pixel past the glyph's inked box, over empty atlas: on a
            // multisampled target a pixel that a quad's edge cuts is shaded on the samples
            // inside only, which dimmed every stem on a glyph's edge (an l, the side of
            // an H). No further than kQuadMargin texels, which keeps it off the
            // neighbours: small text gets a little under a pixel.
            const float texelsPerPixel = (g->x1 - g->x0) / ((g->xoff2 - g->xoff) * em);
            const float t = std::min(texelsPerPixel, kQuadMargin); // texels
            const float m = t / texelsPerPixel;                    // pixels
            // The baked offsets run down from the baseline; the UI's y runs up.
            emit({pen.x + g->xoff * em - m, pen.y - g->yoff2 * em - m, pen.x + g->xoff2 * em + m,
                  pen.y - g->yoff * em + m, (g->x0 - t) * inv, (g->y1 + t) * inv, (g->x1 + t) * inv,
                  (g->y0 - t) * inv});
        }
        pen.x += g->advance * em;
    }
}

} // namespace render
