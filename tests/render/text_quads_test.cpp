// Glyph quads against the atlas they sample (no GL): a multisampled target shades a
// pixel that a quad's edge cuts on the samples inside the quad only, so ink that reaches
// the quad's edge comes out dimmed there. Each quad must leave its ink half a pixel in
// from its edge, and reach no texel of a neighbour's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "render/gl_renderer.h"
#include "render/text_atlas.h"

namespace {

// Every printable ASCII character: the stems on glyph edges (l, I, H, |) among them.
std::string Printable() {
    std::string s;
    for (char c = 33; c < 127; ++c)
        s += c;
    return s;
}

struct TexelBox {
    float left, top, right, bottom; // atlas pixels, y down
};

TexelBox InTexels(const render::GlyphQuad& q) {
    const float size = render::TextAtlas::kAtlasSize;
    return {.left = q.u0 * size, .top = q.v1 * size, .right = q.u1 * size, .bottom = q.v0 * size};
}

class TextQuads : public testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!atlas.Load(render::GlRenderer::kDefaultFont, why)) GTEST_SKIP() << why;
    }
    std::vector<render::GlyphQuad> Quads(float em) const {
        std::vector<render::GlyphQuad> quads;
        atlas.ForEachGlyph(Printable(), em, {0.3f, 0.7f},
                           [&](const render::GlyphQuad& q) { quads.push_back(q); });
        return quads;
    }
    render::TextAtlas atlas;
};

// From a 12-pixel em up the margin is a whole pixel or the full half gap (at 12 px, 8
// texels a pixel, 4 texels are half a pixel); below that it shrinks with the gap.
TEST_F(TextQuads, InkStaysHalfAPixelInsideEveryQuad) {
    const std::vector<std::uint8_t>& pixels = atlas.pixels();
    const int size = render::TextAtlas::kAtlasSize;
    for (const float em : {12.0f, 16.0f, 23.5f, 48.0f, 120.0f}) {
        const std::vector<render::GlyphQuad> quads = Quads(em);
        ASSERT_EQ(quads.size(), Printable().size()) << "em " << em;
        for (std::size_t i = 0; i < quads.size(); ++i) {
            const render::GlyphQuad& q = quads[i];
            const TexelBox box = InTexels(q);
            const float texelsPerPixel = (box.right - box.left) / (q.x1 - q.x0);
            // The nearest any inked texel's centre comes to the quad's edge, in pixels.
            float nearest = 1e9f;
            int inked = 0;
            for (int y = static_cast<int>(box.top); y < static_cast<int>(std::ceil(box.bottom)); ++y)
                for (int x = static_cast<int>(box.left); x < static_cast<int>(std::ceil(box.right)); ++x) {
                    if (x < 0 || y < 0 || x >= size || y >= size || pixels[y * size + x] == 0) continue;
                    ++inked;
                    const float cx = x + 0.5f, cy = y + 0.5f;
                    const float edge =
                        std::min({cx - box.left, box.right - cx, cy - box.top, box.bottom - cy});
                    nearest = std::min(nearest, edge / texelsPerPixel);
                }
            EXPECT_GT(inked, 0) << "'" << Printable()[i] << "' at em " << em << " samples no ink";
            // 0.5: a pixel centred on the outermost ink is then wholly inside the quad.
            EXPECT_GE(nearest, 0.5f) << "'" << Printable()[i] << "' at em " << em;
        }
    }
}

TEST_F(TextQuads, NoTwoGlyphsQuadsSampleTheSameTexels) {
    for (const float em : {10.0f, 12.0f, 48.0f}) {
        const std::vector<render::GlyphQuad> quads = Quads(em);
        std::vector<TexelBox> boxes;
        for (const render::GlyphQuad& q : quads)
            boxes.push_back(InTexels(q));
        for (std::size_t a = 0; a < boxes.size(); ++a) {
            EXPECT_GE(boxes[a].left, 0.0f);
            EXPECT_GE(boxes[a].top, 0.0f);
            for (std::size_t b = a + 1; b < boxes.size(); ++b) {
                const bool apart = boxes[a].right <= boxes[b].left || boxes[b].right <= boxes[a].left ||
                                   boxes[a].bottom <= boxes[b].top || boxes[b].bottom <= boxes[a].top;
                EXPECT_TRUE(apart) << "'" << Printable()[a] << "' and '" << Printable()[b] << "' at em "
                                   << em;
            }
        }
    }
}

} // namespace
