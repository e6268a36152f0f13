// The render backend: generated meshes, the baked font, text fitting and sprite names
// without a GL context; one frame of the built game, and of the home screen with its
// first-run tutorial, drawn offscreen when a GLES 3 context can be created (ctest runs
// under xvfb-run when it is installed; without a display those cases skip).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "platform/dialogs.h"
#include "platform/game_services.h"
#include "platform/glfw_window.h"
#include "platform/memory_save_store.h"
#include "platform/os_services.h"
#include "render/capture.h"
#include "render/gl_renderer.h"
#include "render/meshes.h"
#include "render/text_atlas.h"
#include "render/ui_sprites.h"
#include "scene/flow_data.h"
#include "scene/hud_data.h"
#include "scene/rating_data.h"
#include "scene/table_visuals.h"
#include "scene/tutorial_data.h"
#include "scene/ui_place.h"
#include "support/gl_frame.h"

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

TEST(RenderText, LayoutWrapsAtSpacesAndShrinksToFit) {
    render::TextAtlas atlas;
    std::string why;
    if (!atlas.Load(render::GlRenderer::kDefaultFont, why))
        GTEST_SKIP() << "DejaVu Sans not installed: " << why;
    const std::string text = "Press the assist button until the ghost ball shows.";
    const float full = atlas.LineWidth(text, 36.0f);
    // Wrapped to 60 % of its width: two lines, each within the limit, the words kept in
    // order (joined back with spaces it is the text again).
    const render::TextBlock wrapped = atlas.Layout(text, 36.0f, 1.0f, {full * 0.6f, 0.0f, true, false, 0.0f});
    ASSERT_EQ(wrapped.lines.size(), 2u);
    EXPECT_EQ(wrapped.lines[0] + " " + wrapped.lines[1], text);
    for (const auto& line : wrapped.lines)
        EXPECT_LE(atlas.LineWidth(line, 36.0f), full * 0.6f) << line;
    EXPECT_FLOAT_EQ(wrapped.size.y, 2.0f * atlas.LineHeight(36.0f, 1.0f));
    // A box one line high: the text shrinks until both lines fit, and not by more than
    // one 4 % step beyond what was needed (a fit that halves the size also "fits").
    const float box = 1.5f * atlas.LineHeight(36.0f, 1.0f);
    const render::TextBlock fitted = atlas.Layout(text, 36.0f, 1.0f, {full * 0.6f, box, true, true, 8.0f});
    EXPECT_LE(fitted.size.y, box);
    EXPECT_LE(fitted.size.x, full * 0.6f);
    EXPECT_LT(fitted.em, 36.0f);
    const render::TextBlock bigger =
        atlas.Layout(text, fitted.em / 0.96f, 1.0f, {full * 0.6f, 0.0f, true, false, 0.0f});
    EXPECT_GT(bigger.size.y, box) << "one step larger would still have fitted";
    // The floor holds even when nothing fits.
    EXPECT_FLOAT_EQ(atlas.Layout(text, 36.0f, 1.0f, {10.0f, 10.0f, true, true, 20.0f}).em, 20.0f);
}

TEST(RenderSprites, NamesGiveShapesAndColours) {
    using render::UiShape;
    const struct {
        const char* name;
        UiShape shape;
        bool tinted;
        float dirX, dirY;
    } cases[] = {
        {"", UiShape::Rect, false, 0, 1},
        {"#ff0000", UiShape::Rect, true, 0, 1},
        {"button_Start", UiShape::Rect, false, 0, 1}, // unknown art: the plain rect it always was
        {"panel#2f8a4c", UiShape::Panel, true, 0, 1},
        {"panel#2f8a4", UiShape::Panel, false, 0, 1}, // a short colour is no colour
        {"toggle_on", UiShape::ToggleOn, false, 0, 1},
        {"toggle_off", UiShape::ToggleOff, false, 0, 1},
        {"arrow_left#3b8a5c", UiShape::Arrow, true, -1, 0},
        {"arrow_down", UiShape::Arrow, false, 0, -1},
        {"dim", UiShape::Dim, false, 0, 1},
        {"hole#f0c040", UiShape::Hole, true, 0, 1},
    };
    for (const auto& c : cases) {
        const render::UiSprite s = render::ParseUiSprite(c.name);
        EXPECT_EQ(s.shape, c.shape) << c.name;
        EXPECT_EQ(s.tinted, c.tinted) << c.name;
        EXPECT_EQ(s.dirX, c.dirX) << c.name;
        EXPECT_EQ(s.dirY, c.dirY) << c.name;
    }
    // sRGB hex to linear: #808080 is 0.22, not 0.5 (a colour left gamma-encoded would be
    // encoded twice by the shader and come out washed out). 1e-3 is float rounding.
    EXPECT_NEAR(render::ParseUiSprite("#808080").rgb[0], 0.2195f, 1e-3f);
}

// ---- One frame of the game, offscreen ------------------------------------------------

class RenderFrame : public ::testing::Test {
protected:
    static constexpr int kWidth = 1280, kHeight = 720;
    // A colour no part of the table has, so "outside the table" is unmistakable.
    static constexpr engine::Color kBackground{0.3f, 0.0f, 0.4f, 1.0f};

    void SetUp() override {
        std::string why;
        if (!frame.OpenWindow(why)) GTEST_SKIP() << "no display for a GLES 3 context (" << why << ")";
        ASSERT_TRUE(frame.Start({.width = kWidth, .height = kHeight}, why)) << why;
        game = scenes::BuildGame(scene);
        scenes::AddTableVisuals(scene, game);
        game.view.viewCamera->backgroundColor = kBackground;
        // The room (floor, walls, lamp) would fill the frame around the table; without it the
        // background shows, and an inactive object must not be drawn.
        floor = scene.Find("Table/TableVisuals/Room");
        ASSERT_NE(floor, nullptr);
        floor->SetActive(false);
        game.view.viewCamera->SetPixelSize(kWidth, kHeight);
        engine::Canvas::SetScreenSize(scene, {float(kWidth), float(kHeight)});
        scene.Start();
        game.player->MaximumBallCount = 20;
        game.player->InitialSpawnBall();
        scene.Frame(1.0f / 60.0f);
        image = frame.Draw(scene);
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

    larktest::GlFrame frame;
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
    EXPECT_FLOAT_EQ(probe.preferredWidth(), frame.renderer.atlas().LineWidth(probe.text, 36.0f));
}

} // namespace

// ---- The home screen with its first-run tutorial, offscreen ---------------------------

class HomeFrame : public ::testing::Test {
protected:
    static constexpr int kWidth = 1280, kHeight = 720;

    void SetUp() override {
        std::string why;
        if (!frame.OpenWindow(why)) GTEST_SKIP() << "no display for a GLES 3 context (" << why << ")";
        ASSERT_TRUE(frame.Start({.width = kWidth, .height = kHeight}, why)) << why;
        game = scenes::BuildGame(scene);
        flow = scenes::BuildFlow(scene, game, {store, services, dialogs, os});
        tutorial = scenes::BuildTutorial(scene, game, flow);
        // No table meshes: a grey room, so that dimming shows wherever the UI leaves it.
        game.view.viewCamera->backgroundColor = {0.5f, 0.5f, 0.5f, 1.0f};
        game.view.viewCamera->SetPixelSize(kWidth, kHeight);
        engine::Canvas::SetScreenSize(scene, {float(kWidth), float(kHeight)});
        scene.Start();
        for (int i = 0; i < 60; ++i) // the home panel's opening and the mode's glide are over
            scene.Frame(1.0f / 60.0f);
    }
    void TearDown() override {
        if (scene.started() && !scene.quitting()) scene.Quit();
    }
    render::Image Draw() {
        render::Image image = frame.Draw(scene);
        return image;
    }
    // Sum of channel differences over a screen rect (bottom-left origin, pixels).
    static long Difference(const render::Image& a, const render::Image& b, engine::Rect r) {
        long sum = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x)
                for (int c = 0; c < 3; ++c)
                    sum += std::abs(a.At(x, kHeight - 1 - y, c) - b.At(x, kHeight - 1 - y, c));
        return sum;
    }
    static engine::Rect ScreenRect(engine::GameObject* o) {
        return o->GetComponent<engine::RectTransform>()->screenRect();
    }
    const scenes::TutorialOverlay& Overlay(Veltrane::Snooker::Tutorial::TutorialState state) const {
        for (const auto& o : tutorial.overlays)
            if (o.state == state) return o;
        ADD_FAILURE() << "no overlay for the state";
        return tutorial.overlays.front();
    }

    larktest::GlFrame frame;
    platform::MemorySaveStore store;
    platform::HeadlessGameServices services{{scenes::RatingUIData::kLeaderboard}};
    platform::HeadlessDialogs dialogs;
    platform::HeadlessOsServices os;
    engine::Scene scene;
    scenes::GameScene game;
    scenes::FlowScene flow;
    scenes::TutorialScene tutorial;
};

// The mode selector shows one choice; the others lie beside its window, where the
// arrows and the cloth are. Hiding a choice outside the window must change no pixel
// (a renderer without the scissor draws it there), hiding the one inside must.
TEST_F(HomeFrame, ASelectorDrawsOnlyTheChoiceInItsWindow) {
    const engine::Rect window = ScreenRect(flow.mode.window);
    engine::GameObject* shown = nullptr;
    engine::GameObject* beside = nullptr;
    for (engine::GameObject* c : flow.mode.choices) {
        const engine::Rect r = ScreenRect(c);
        if (std::fabs(r.x - window.x) < 1.0f)
            shown = c;
        else if (!beside)
            beside = c;
    }
    ASSERT_NE(shown, nullptr) << "the strip must rest on a choice";
    ASSERT_NE(beside, nullptr);
    const engine::Rect outside = ScreenRect(beside);
    ASSERT_EQ(engine::RectMask2D::Intersect(outside, window).width, 0.0f)
        << "the probe choice must lie outside";

    const render::Image all = Draw();
    beside->SetActive(false);
    EXPECT_EQ(Difference(all, Draw(), outside), 0) << beside->name() << " is drawn outside the window";
    beside->SetActive(true);
    shown->SetActive(false);
    EXPECT_GT(Difference(all, Draw(), window), 0) << "the choice in the window must show";
}

// The overlay dims the screen but not the hole round the control it points at, and its
// text fits its box. Catches a hole drawn as a grey box over the control, and a label
// that runs out of its panel (the Home step's text is twice the panel's width on one line).
TEST_F(HomeFrame, TheTutorialDimsAroundItsHoleAndItsTextFitsItsBox) {
    using State = Veltrane::Snooker::Tutorial::TutorialState;
    const scenes::TutorialOverlay& home = Overlay(State::Home);
    ASSERT_TRUE(home.mask->activeInHierarchy()) << "a first start opens the tutorial at home";
    ASSERT_NE(home.hole, nullptr);
    const engine::Rect hole = home.hole->screenRect();
    const render::Image dimmed = Draw();
    home.mask->SetActive(false);
    const render::Image clear = Draw();
    home.mask->SetActive(true);
    // Inside the hole, clear of its outline: as without the overlay. 8 pixels in from
    // each side covers the 4-pixel outline and its antialiasing.
    const engine::Rect inner{hole.x + 8, hole.y + 8, hole.width - 16, hole.height - 16};
    EXPECT_EQ(Difference(dimmed, clear, inner), 0);
    // Beside it (the room left of the mode selector): darker with the overlay.
    const int x = static_cast<int>(hole.x) - 150, y = kHeight - 1 - static_cast<int>(hole.center().y);
    const int lit = clear.At(x, y, 0) + clear.At(x, y, 1) + clear.At(x, y, 2);
    const int dim = dimmed.At(x, y, 0) + dimmed.At(x, y, 1) + dimmed.At(x, y, 2);
    EXPECT_LT(dim, lit * 0.6f) << "kMaskAlpha 0.6 leaves 40 % of the light";

    for (const scenes::TutorialOverlay& o : tutorial.overlays) {
        const engine::Vector2 need = o.label->preferredSize();
        const engine::Vector2 box = o.label->rectTransform()->size();
        EXPECT_LE(need.x, box.x) << o.label->text;
        EXPECT_LE(need.y, box.y) << o.label->text;
        EXPECT_GT(need.y, 0.0f) << o.label->text;
    }
}

// The switch's two states differ where a player looks: the knob's end. The on knob is
// white on the lit track; off, that end is the dark track. Equal looks (the old pair of
// sprites drawn as the same white box) fail both checks.
TEST_F(HomeFrame, ToggleOnAndOffLookDifferent) {
    engine::GameObject* canvas = game.hud.canvasObject;
    auto place = [&](const char* sprite, float x) {
        engine::GameObject* o = scene.CreateObject(sprite, canvas);
        auto* rt = o->AddComponent<engine::RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = {x, 0};
        rt->sizeDelta = {300, 240}; // 200 x 160 pixels at 1280 wide
        o->AddComponent<engine::Image>()->sprite = {sprite, {}};
        return o;
    };
    place(scenes::UiLook::kToggleOn, 0);
    place(scenes::UiLook::kToggleOff, 600);
    const render::Image image = Draw();
    // The knob's end: 70 % across the rect, mid-height; the other end, 30 % across.
    auto sum = [&](float x, float y) {
        const int px = static_cast<int>(x), py = kHeight - 1 - static_cast<int>(y);
        return image.At(px, py, 0) + image.At(px, py, 1) + image.At(px, py, 2);
    };
    const int onKnob = sum(140, 80), offKnobEnd = sum(400 + 140, 80), offKnob = sum(400 + 60, 80);
    EXPECT_GT(onKnob, 3 * 230) << "the on knob is white";
    EXPECT_LT(offKnobEnd, 3 * 150) << "off, the right end is the dark track, not a white knob";
    EXPECT_GT(offKnob, offKnobEnd + 120) << "off, the knob sits at the left";
}

// ---- The HUD's drawers ----------------------------------------------------------------

// Each drawer holds its content in a window; closed, the content slides out of it. A
// red probe at the top of each drawer's content shows where the content is drawn: open
// at its laid-out place, mid-slide moved by the animator's offset (a renderer that
// ignores the offset draws it at the laid-out place), closed nowhere (a drawer without
// its mask shows the slid content below the window).
TEST_F(HomeFrame, DrawersShowTheirContentOpenSlideItAndHideItClosed) {
    flow.home.object->SetActive(false); // the game's panels, as in a game
    flow.tutorial->SetActive(false);
    game.hud.statPanel.object->SetActive(true);
    game.hud.cameraPanel.object->SetActive(true);
    struct Drawer {
        const char* name;
        scenes::ToggleParts* parts;
        engine::GameObject* probe = nullptr;
    };
    Drawer drawers[] = {{"stats", &game.hud.statToggle}, {"camera", &game.hud.cameraToggle}};
    for (Drawer& d : drawers) {
        ASSERT_NE(d.parts->content, nullptr) << d.name;
        d.probe = scene.CreateObject("Probe", d.parts->content);
        auto* rt = scenes::PlaceRect(d.probe, {0.0f, 1.0f}, {}, {120.0f, 80.0f});
        rt->pivot = {0.0f, 1.0f};
        d.probe->AddComponent<engine::Image>()->color = {1.0f, 0.0f, 0.0f, 1.0f};
        d.parts->toggle->SetState(true, 1.0f);
    }
    scene.Frame(1.0f / 60.0f);
    auto red = [](const render::Image& image, engine::Vector2 at) {
        const int x = static_cast<int>(at.x), y = kHeight - 1 - static_cast<int>(at.y);
        return image.At(x, y, 0) > 200 && image.At(x, y, 1) < 40 && image.At(x, y, 2) < 40;
    };
    const render::Image open = Draw();
    for (const Drawer& d : drawers)
        EXPECT_TRUE(red(open, ScreenRect(d.probe).center())) << d.name << ": open shows the content";

    // Opening from closed: half-way through, the probe has moved by the pose's offset.
    for (const Drawer& d : drawers) {
        d.parts->toggle->SetState(false, 1.0f);
        d.parts->toggle->SpawnState();
    }
    for (int i = 0; i < 6; ++i) // 0.1 s of the 0.2 s slide
        scene.Frame(1.0f / 60.0f);
    const render::Image sliding = Draw();
    for (const Drawer& d : drawers) {
        const auto* rt = d.probe->GetComponent<engine::RectTransform>();
        const float offset = d.parts->animator->GetPoseValue(scenes::kPropOffsetY, 0.0f) * rt->canvasScale();
        const engine::Rect laid = rt->screenRect();
        ASSERT_LT(offset, -laid.height) << d.name << ": the probe must be clear of its laid-out place";
        EXPECT_TRUE(red(sliding, {laid.center().x, laid.center().y + offset})) << d.name;
        EXPECT_FALSE(red(sliding, laid.center())) << d.name << ": drawn where it was laid out";
    }

    for (const Drawer& d : drawers)
        d.parts->toggle->SetState(false, 1.0f);
    scene.Frame(1.0f / 60.0f);
    const render::Image closed = Draw();
    for (const Drawer& d : drawers)
        d.parts->content->SetActive(false);
    const render::Image empty = Draw();
    for (const Drawer& d : drawers) {
        const engine::Rect window = ScreenRect(d.parts->drawer);
        // The window and as far below it as the content slid: nothing of it shows.
        const float bottom = std::max(0.0f, window.y - window.height);
        const engine::Rect reach{window.x, bottom, window.width, window.y + window.height - bottom};
        EXPECT_EQ(Difference(closed, empty, reach), 0) << d.name << ": closed hides the content";
        EXPECT_GT(Difference(open, empty, window), 0) << d.name;
    }
    // The toggles stay put: no slide of theirs may carry the switch away with the content.
    for (const Drawer& d : drawers) {
        const auto* rt = d.parts->object->GetComponent<engine::RectTransform>();
        EXPECT_EQ(rt->screenRect(), rt->posedScreenRect()) << d.name;
    }
}

// ---- Aids on the table ----------------------------------------------------------------

// The whole table with the flow's settings (which own the grid), at the home view over
// the middle of the table, the home screen hidden so that the cloth shows.
class TableFrame : public ::testing::Test {
protected:
    static constexpr int kWidth = 1280, kHeight = 720;

    void SetUp() override {
        std::string why;
        if (!frame.OpenWindow(why)) GTEST_SKIP() << "no display for a GLES 3 context (" << why << ")";
        ASSERT_TRUE(frame.Start({.width = kWidth, .height = kHeight}, why)) << why;
        game = scenes::BuildGame(scene);
        flow = scenes::BuildFlow(scene, game, {store, services, dialogs, os});
        scenes::AddTableVisuals(scene, game);
        game.view.viewCamera->SetPixelSize(kWidth, kHeight);
        engine::Canvas::SetScreenSize(scene, {float(kWidth), float(kHeight)});
        scene.Start();
        flow.home.object->SetActive(false);
        for (int i = 0; i < 10; ++i)
            scene.Frame(1.0f / 60.0f);
    }
    void TearDown() override {
        if (scene.started() && !scene.quitting()) scene.Quit();
    }
    render::Image Draw() {
        render::Image image = frame.Draw(scene);
        return image;
    }
    // Pixels (image rows from the top) whose channels differ by more than `by` in sum.
    static int Changed(const render::Image& a, const render::Image& b, int x0, int y0, int x1, int y1,
                       int by = 12) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                int d = 0;
                for (int c = 0; c < 3; ++c)
                    d += std::abs(a.At(x, y, c) - b.At(x, y, c));
                if (d > by) ++n;
            }
        return n;
    }

    larktest::GlFrame frame;
    platform::MemorySaveStore store;
    platform::HeadlessGameServices services{{scenes::RatingUIData::kLeaderboard}};
    platform::HeadlessDialogs dialogs;
    platform::HeadlessOsServices os;
    engine::Scene scene;
    scenes::GameScene game;
    scenes::FlowScene flow;
};

// The assist switched to the grid by the settings (as the Assist button does) shows
// thin light lines over the cloth: many cells of the bed change, each line lighter than
// the cloth, and most of the cloth stays as it was. A grid that is never drawn (an
// unknown mesh, a wrong height under the cloth) changes nothing; one drawn as a sheet
// changes nearly everything.
TEST_F(TableFrame, TheGridAssistDrawsThinLightLinesOverTheCloth) {
    using Veltrane::Snooker::AimAssits;
    Veltrane::Snooker::PlayerSettings* ps = flow.settings.settings;
    const render::Image plain = Draw();
    for (int i = 0; i < 5 && ps->CurrentAimAssits != AimAssits::TableGrid; ++i)
        ps->SwitchAssist();
    ASSERT_EQ(ps->CurrentAimAssits, AimAssits::TableGrid);
    ASSERT_TRUE(flow.settings.grid->activeInHierarchy());
    scene.Frame(1.0f / 60.0f);
    const render::Image grid = Draw();

    // The middle of the frame is cloth at the home view (RenderFrame checks that).
    const int x0 = kWidth / 4, x1 = 3 * kWidth / 4, y0 = kHeight / 3, y1 = 2 * kHeight / 3;
    const int area = (x1 - x0) * (y1 - y0);
    const int changed = Changed(plain, grid, x0, y0, x1, y1);
    EXPECT_GT(changed, area / 100) << "the lines show";
    EXPECT_LT(changed, area / 3) << "lines, not a sheet over the cloth";
    long lighter = 0, darker = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const int d = grid.At(x, y, 1) - plain.At(x, y, 1);
            lighter += d > 4, darker += d < -4;
        }
    EXPECT_GT(lighter, 20 * darker) << "light lines on the cloth";
    // Lines run both ways: some whole rows and some whole columns of the box are untouched.
    int quietRows = 0, quietColumns = 0;
    for (int y = y0; y < y1; ++y)
        quietRows += Changed(plain, grid, x0, y, x1, y + 1) == 0;
    for (int x = x0; x < x1; ++x)
        quietColumns += Changed(plain, grid, x, y0, x + 1, y1) == 0;
    EXPECT_EQ(quietRows, 0) << "the lines across the view (along the bed's width) cross every row";
    EXPECT_EQ(quietColumns, 0) << "the lines along the bed cross every column";
}

// The jaws, the rounded cushion ends at the pockets, are drawn where the table puts
// them: hiding them changes the pixels at their tops' projected places (a jaw mesh
// left unknown, or placed off its pocket, changes nothing there).
TEST_F(TableFrame, JawsAreDrawnAtThePockets) {
    const engine::Camera* cam = engine::Camera::main(scene);
    ASSERT_NE(cam, nullptr);
    std::vector<engine::GameObject*> jaws;
    for (engine::MeshRenderer* r : scene.FindAll<engine::MeshRenderer>())
        if (r->mesh == "Jaw") jaws.push_back(&r->gameObject());
    ASSERT_EQ(jaws.size(), 12u) << "two at each of six pockets";
    const render::Image with = Draw();
    for (engine::GameObject* j : jaws)
        j->SetActive(false);
    const render::Image without = Draw();
    int seen = 0;
    for (engine::GameObject* j : jaws) {
        // The top of the post (a unit cylinder scaled to the cushion's height): its foot
        // is behind the cushion's nose from up here.
        const engine::Vector3 top =
            j->transform().position() + engine::Vector3{0, j->transform().localScale().y, 0};
        const engine::Vector3 s = cam->WorldToScreenPoint(top);
        const int x = static_cast<int>(s.x), y = kHeight - 1 - static_cast<int>(s.y);
        if (s.z <= 0.0f || x < 3 || y < 3 || x >= kWidth - 3 || y >= kHeight - 3) continue;
        ++seen;
        EXPECT_GT(Changed(with, without, x - 3, y - 3, x + 4, y + 4, 6), 0) << j->name();
    }
    EXPECT_GE(seen, 4) << "the home view shows at least the far and middle pockets";
}

// ---- Small text --------------------------------------------------------------------

// Text drawn at a phone's small sizes, white on black on a canvas of one unit a pixel.
class SmallTextFrame : public ::testing::Test {
protected:
    static constexpr int kWidth = 640, kHeight = 120;

    void SetUp() override {
        std::string why;
        if (!frame.OpenWindow(why)) GTEST_SKIP() << "no display for a GLES 3 context (" << why << ")";
        ASSERT_TRUE(frame.Start({.width = kWidth, .height = kHeight, .measureText = false}, why)) << why;
        engine::GameObject* canvasObject = scene.CreateObject("Canvas");
        auto* canvas = canvasObject->AddComponent<engine::Canvas>();
        canvas->scaleMode = engine::Canvas::ScaleMode::ConstantPixelSize;
        canvas->screenSize = {float(kWidth), float(kHeight)};
        canvasObject->AddComponent<engine::RectTransform>();
        engine::GameObject* o = scene.CreateObject("Text", canvasObject);
        auto* rt = scenes::PlaceRect(o, {0.0f, 0.0f}, {}, {float(kWidth), float(kHeight)});
        rt->pivot = {0.0f, 0.0f};
        text = o->AddComponent<engine::Text>();
        text->color = engine::Color::White();
        text->alignment = engine::TextAnchor::MiddleLeft;
        scene.Start();
    }
    void TearDown() override {
        if (scene.started() && !scene.quitting()) scene.Quit();
    }
    render::Image Draw() {
        render::Image image = frame.Draw(scene);
        return image;
    }

    larktest::GlFrame frame;
    engine::Scene scene;
    engine::Text* text = nullptr;
};

// Every stem of a row of "l"s shows at 10 to 14 pixels, each as a column clearly
// brighter than the gaps beside it. Sampling the 96-pixel bake straight down to that
// size (no mipmaps) loses stems at 10 and 10.5 pixels ("Assist" reading "Ass st");
// below 10 pixels even the mipmaps merge a few, and the game draws nothing that small.
TEST_F(SmallTextFrame, ThinStemsSurviveSmallSizes) {
    constexpr int kStems = 12;
    text->text = "l";
    for (int i = 1; i < kStems; ++i)
        text->text += " l"; // a space apart: at 9 pixels "ll" is closer than a stem's blur
    for (float em = 10.0f; em <= 14.0f; em += 0.5f) {
        SCOPED_TRACE(::testing::Message() << "em " << em);
        text->fontSize = em;
        const render::Image image = Draw();
        // The brightest pixel of each column over the line's height.
        std::vector<int> column(kWidth, 0);
        for (int x = 0; x < kWidth; ++x)
            for (int y = kHeight / 2 - static_cast<int>(em); y < kHeight / 2 + static_cast<int>(em); ++y)
                column[x] = std::max(column[x], static_cast<int>(image.At(x, y, 1)));
        int peak = 0;
        for (int v : column)
            peak = std::max(peak, v);
        // Runs of columns above half the brightest stem, separated by darker gaps.
        int runs = 0;
        bool in = false;
        for (int v : column) {
            const bool lit = 2 * v > peak;
            runs += lit && !in;
            in = lit;
        }
        EXPECT_GT(peak, 140) << "a stem a pixel wide reaches well above the background";
        EXPECT_EQ(runs, kStems) << "each stem apart from its neighbours";
    }
}
