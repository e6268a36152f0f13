// The render backend: generated meshes and the baked font without a GL context, and
// one frame of the built game drawn offscreen when a GLES 3 context can be created
// (ctest runs under xvfb-run when it is installed; without a display those cases skip).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/camera.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "platform/glfw_window.h"
#include "render/capture.h"
#include "render/gl_renderer.h"
#include "render/meshes.h"
#include "render/text_atlas.h"
#include "scene/hud_data.h"
#include "scene/table_visuals.h"

namespace {

// ---- Meshes ------------------------------------------------------------------------

struct MeshCase {
    const char* name;
    render::MeshData mesh;
    float cx, cy, cz; // a point inside the solid
};

// Every face's normal points away from the inside: a flipped face would be lit from
// behind and show as a dark patch on a ball or a cushion.
TEST(RenderMeshes, NormalsPointOutOfTheSolids) {
    const MeshCase cases[] = {
        {"sphere", render::meshes::Sphere(16, 12), 0, 0, 0},
        {"box", render::meshes::Box(), 0, 0, 0},
        {"cushion", render::meshes::Cushion(), 2.5f, 2.3f, 0},
    };
    for (const auto& c : cases) {
        const auto& v = c.mesh.vertices;
        ASSERT_EQ(v.size() % 8, 0u) << c.name;
        for (size_t i = 0; i < v.size(); i += 8) {
            const float dx = v[i] - c.cx, dy = v[i + 1] - c.cy, dz = v[i + 2] - c.cz;
            const float dot = dx * v[i + 3] + dy * v[i + 4] + dz * v[i + 5];
            const float len = std::sqrt(v[i + 3] * v[i + 3] + v[i + 4] * v[i + 4] + v[i + 5] * v[i + 5]);
            // Unit within float rounding of a normalised vector.
            EXPECT_NEAR(len, 1.0f, 1e-4f) << c.name << " vertex " << i / 8;
            EXPECT_GT(dot, 0.0f) << c.name << " vertex " << i / 8;
        }
        for (auto index : c.mesh.indices)
            EXPECT_LT(index, c.mesh.vertexCount()) << c.name;
    }
}

TEST(RenderMeshes, CushionNoseIsTheInnermostEdgeAndCueTipAtTheOrigin) {
    // The nose must sit on the cushion line (x = 0): a profile reaching onto the bed
    // would hide a ball touching the cushion.
    const auto cushion = render::meshes::Cushion();
    float minX = 1e9f;
    for (size_t i = 0; i < cushion.vertices.size(); i += 8)
        minX = std::min(minX, cushion.vertices[i]);
    EXPECT_EQ(minX, 0.0f);
    // The cue's tip is where the aim view puts the object; the stick runs back along -z.
    const auto cue = render::meshes::Cue(12);
    float maxZ = -1e9f, minZ = 1e9f;
    for (size_t i = 0; i < cue.vertices.size(); i += 8)
        maxZ = std::max(maxZ, cue.vertices[i + 2]), minZ = std::min(minZ, cue.vertices[i + 2]);
    EXPECT_EQ(maxZ, 0.0f);
    EXPECT_EQ(minZ, -145.0f);
}

TEST(RenderMeshes, MeshNamesIgnoreCase) {
    EXPECT_EQ(render::KindForMeshName("ball"), render::MeshKind::Ball); // the ghost ball's name
    EXPECT_EQ(render::KindForMeshName("Ball"), render::MeshKind::Ball); // the table's balls
    EXPECT_EQ(render::KindForMeshName("cue"), render::MeshKind::Cue);
    EXPECT_EQ(render::KindForMeshName("grid"), render::MeshKind::Unknown);
}

// ---- Text ---------------------------------------------------------------------------

TEST(RenderText, DecodesUtf8AndBakesTheGamesSymbols) {
    const std::string text = "a\xC2\xB1\xC2\xB0\xE2\x80\x94\xFF";
    std::size_t i = 0;
    const std::uint32_t expected[] = {'a', 0xB1, 0xB0, 0x2014, 0xFFFD};
    for (std::uint32_t cp : expected)
        EXPECT_EQ(render::NextCodepoint(text, i), cp);
    EXPECT_EQ(i, text.size());
    std::size_t cut = 0;
    EXPECT_EQ(render::NextCodepoint("\xE2\x80", cut), 0xFFFDu); // truncated sequence
    EXPECT_EQ(cut, 2u);

    render::TextAtlas atlas;
    std::string why;
    if (!atlas.Load(render::GlRenderer::kDefaultFont, why))
        GTEST_SKIP() << "DejaVu Sans not installed: " << why;
    for (std::uint32_t cp : {0xB1u, 0xB0u, 0x2014u, 0x25u})
        EXPECT_TRUE(atlas.Has(cp)) << std::hex << cp;
    EXPECT_FALSE(atlas.Has(0x4E00)); // not baked: drawn as '?'
    // A line's width is the sum of its glyphs' advances; lines stack by the line height.
    EXPECT_FLOAT_EQ(atlas.LineWidth("ab", 36.0f), atlas.LineWidth("a", 36.0f) + atlas.LineWidth("b", 36.0f));
    const engine::Vector2 two = atlas.Measure("wide line\nx", 36.0f, 1.0f);
    EXPECT_FLOAT_EQ(two.x, atlas.LineWidth("wide line", 36.0f));
    EXPECT_FLOAT_EQ(two.y, 2.0f * atlas.LineHeight(36.0f, 1.0f));
    // Em-sized: DejaVu's digits are a little over half an em wide.
    EXPECT_GT(atlas.LineWidth("0", 100.0f), 50.0f);
    EXPECT_LT(atlas.LineWidth("0", 100.0f), 70.0f);
}

// ---- One frame of the game, offscreen ------------------------------------------------

class RenderFrame : public ::testing::Test {
protected:
    static constexpr int kWidth = 1280, kHeight = 720;
    // A colour no part of the table has, so "outside the table" is unmistakable.
    static constexpr engine::Color kBackground{0.3f, 0.0f, 0.4f, 1.0f};

    void SetUp() override {
        std::string why;
        platform::WindowConfig config;
        config.visible = false;
        config.width = 320, config.height = 180;
        if (!window.Open(config, why)) GTEST_SKIP() << "no display for a GLES 3 context (" << why << ")";
        ASSERT_TRUE(renderer.Init(why)) << why;
        ASSERT_TRUE(target.Create(kWidth, kHeight, why)) << why;
        renderer.InstallTextMeasure();
        game = scenes::BuildGame(scene);
        scenes::AddTableVisuals(scene, game);
        game.view.viewCamera->backgroundColor = kBackground;
        // The room's floor would fill the frame around the table; without it the
        // background shows, and an inactive object must not be drawn.
        floor = scene.Find("Table/TableVisuals/Floor");
        ASSERT_NE(floor, nullptr);
        floor->SetActive(false);
        game.view.viewCamera->SetPixelSize(kWidth, kHeight);
        engine::Canvas::SetScreenSize(scene, {float(kWidth), float(kHeight)});
        scene.Start();
        game.player->MaximumBallCount = 20;
        game.player->InitialSpawnBall();
        scene.Frame(1.0f / 60.0f);
        target.Bind();
        renderer.Render(scene, kWidth, kHeight);
        image = render::ReadPixels(kWidth, kHeight);
        render::OffscreenTarget::BindDefault();
    }
    void TearDown() override {
        if (scene.started() && !scene.quitting()) scene.Quit();
    }

    // Pixel at a screen point (bottom-left origin, as the engine's camera gives it).
    int Channel(engine::Vector3 screen, int c) const {
        return image.At(static_cast<int>(screen.x), kHeight - 1 - static_cast<int>(screen.y), c);
    }
    // Cloth green: green well above both other channels. A grey, white or brown pixel
    // (background, balls, rails) has ratios near 1 or below.
    static bool Green(int r, int g, int b) { return g > 60 && 2 * g > 3 * r && 2 * g > 3 * b; }

    platform::GlfwWindow window;
    render::GlRenderer renderer;
    render::OffscreenTarget target;
    engine::Scene scene;
    scenes::GameScene game;
    render::Image image;
    engine::GameObject* floor = nullptr;
};

TEST_F(RenderFrame, ClothInTheMiddleAndTheBackgroundAboveTheTable) {
    // The home view looks over the middle of the table.
    const int cx = kWidth / 2, cy = kHeight / 2;
    EXPECT_TRUE(Green(image.At(cx, cy, 0), image.At(cx, cy, 1), image.At(cx, cy, 2)))
        << "centre " << int(image.At(cx, cy, 0)) << "," << int(image.At(cx, cy, 1)) << ","
        << int(image.At(cx, cy, 2));
    // Above the far rail there is only the background, gamma-encoded
    // like everything drawn. ±2 of 255 covers the encoding's rounding; a renderer that
    // ignored backgroundColor, or skipped the encoding (77 instead of 147 red), fails.
    const int expectedR = static_cast<int>(std::lround(std::pow(0.3, 1 / 2.2) * 255));
    const int expectedB = static_cast<int>(std::lround(std::pow(0.4, 1 / 2.2) * 255));
    for (int x : {20, cx, kWidth - 20}) {
        EXPECT_FALSE(Green(image.At(x, 10, 0), image.At(x, 10, 1), image.At(x, 10, 2))) << x;
        EXPECT_NEAR(image.At(x, 10, 0), expectedR, 2) << x;
        EXPECT_NEAR(image.At(x, 10, 1), 0, 2) << x;
        EXPECT_NEAR(image.At(x, 10, 2), expectedB, 2) << x;
    }
}

TEST_F(RenderFrame, BallsAppearWhereTheEngineCameraProjectsThem) {
    // The view conversion (left-handed engine, right-handed GL) must agree with the
    // engine's own WorldToScreenPoint: a missing z flip mirrors the table and puts the
    // cue ball on cloth; a wrong projection moves it by many pixels.
    const engine::Camera* cam = engine::Camera::main(scene);
    ASSERT_NE(cam, nullptr);
    const engine::Vector3 white = cam->WorldToScreenPoint(game.shot.table.whiteBall->transform().position());
    ASSERT_GT(white.z, 0.0f);
    const int r = Channel(white, 0), g = Channel(white, 1), b = Channel(white, 2);
    EXPECT_FALSE(Green(r, g, b)) << r << "," << g << "," << b;
    // The cue ball is near white where the lamps light it (the cloth is dark in red).
    EXPECT_GT(r, 120);
    EXPECT_GT(b, 100);
}

TEST_F(RenderFrame, TextMeasureUsesTheBakedFont) {
    engine::Text probe;
    probe.text = "±0.5°";
    probe.fontSize = 36.0f;
    EXPECT_FLOAT_EQ(probe.preferredWidth(), renderer.atlas().LineWidth(probe.text, 36.0f));
}

} // namespace
