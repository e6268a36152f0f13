// The rating graph as the player sees it: three stored rating games, the rating window
// opened on the real game's scene, drawn offscreen at a desktop and a phone size. Every
// segment between two points must be a line from one point's centre to the next, in the
// line's colour, and nothing beside it: a renderer that ignores the segments' turn draws
// a flat bar through the segment's middle, which leaves the ends of a sloping segment
// bare cloth-dark and fills pixels well off the line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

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
#include "scene/flow_data.h"
#include "scene/hud_data.h"
#include "scene/rating_data.h"
#include "settings/rating.h"
#include "support/gl_frame.h"
#include "support/screen_size.h"

namespace {

using Veltrane::Snooker::Rating;
using Veltrane::Snooker::RatingData;

using Size = larktest::ScreenSize;

class GraphLines : public ::testing::TestWithParam<Size> {
protected:
    void SetUp() override {
        w = GetParam().width, h = GetParam().height;
        std::string why;
        if (!frame.OpenWindow(why)) GTEST_SKIP() << "no display for a GLES 3 context (" << why << ")";
        ASSERT_TRUE(frame.Start({.width = w, .height = h}, why)) << why;
        // Three games rated far apart, so both segments slope steeply (one up, one down).
        const std::vector<RatingData> games = {
            {.GoodPercentage = 20.0f, .BallPercentage = 9.0f, .AimAngle = 1.5f},
            {.GoodPercentage = 90.0f, .BallPercentage = 1.0f, .AimAngle = 0.2f},
            {.GoodPercentage = 45.0f, .BallPercentage = 5.0f, .AimAngle = 0.8f}};
        ASSERT_TRUE(store.Save(Rating::kSaveKey, games));
        game = scenes::BuildGame(scene);
        flow = scenes::BuildFlow(scene, game, {store, services, dialogs, os});
        game.view.viewCamera->SetPixelSize(w, h);
        engine::Canvas::SetScreenSize(scene, {float(w), float(h)});
        scene.Start();
        for (int i = 0; i < 30; ++i)
            scene.Frame(1.0f / 60.0f);
        flow.rating.openButton->onClick.Invoke();
        for (int i = 0; i < 90; ++i) // the window's opening animations are over
            scene.Frame(1.0f / 60.0f);
    }
    void TearDown() override {
        if (scene.started() && !scene.quitting()) scene.Quit();
    }
    render::Image Draw() {
        render::Image image = frame.Draw(scene);
        if (const char* dir = std::getenv("LARK_TEST_SHOTS")) {
            std::string why;
            render::WritePng(std::string(dir) + "/graph_lines_" + GetParam().name + ".png", image, why);
        }
        return image;
    }
    // The points' centres on screen, in drawing order (left to right).
    std::vector<engine::Vector2> Points() const {
        std::vector<engine::Vector2> out;
        for (engine::GameObject* c : flow.rating.ratingGraph.container->gameObject().children())
            if (c->name() == "dot" && c->activeInHierarchy())
                out.push_back(c->GetComponent<engine::RectTransform>()->posedScreenRect().center());
        return out;
    }
    // Channel c at screen point (x, y), y up.
    int At(const render::Image& img, int x, int y, int c) const { return img.At(x, h - 1 - y, c); }

    larktest::GlFrame frame;
    platform::MemorySaveStore store;
    platform::HeadlessGameServices services{{scenes::RatingUIData::kLeaderboard}};
    platform::HeadlessDialogs dialogs;
    platform::HeadlessOsServices os;
    engine::Scene scene;
    scenes::GameScene game;
    scenes::FlowScene flow;
    int w = 0, h = 0;
};

TEST_P(GraphLines, EachSegmentRunsFromPointCentreToPointCentreInTheLinesColour) {
    const engine::Color line = scenes::RatingGraph().lineColor;
    ASSERT_TRUE(flow.rating.ratingPanel.object->activeInHierarchy())
        << "the window opens on the rating graph";
    const render::Image img = Draw();
    const std::vector<engine::Vector2> points = Points();
    ASSERT_EQ(points.size(), 3u);
    const float dotRadius = 10.0f * flow.rating.ratingGraph.container->canvasScale(); // the 20-unit dot image

    // The colour the line leaves on a pixel whose background is `bg`: the shader writes
    // the line's colour gamma-encoded, then blends it by its alpha.
    auto expected = [&](int bg, float channel) {
        return 255.0f * std::pow(channel, 1.0f / 2.2f) * line.a + static_cast<float>(bg) * (1.0f - line.a);
    };
    // A pixel shows the line when some pixel within one of it has the line's colour over
    // the background found `away` pixels beside the line: one pixel of slack because a
    // 2-pixel line at a slope covers its pixels' centres unevenly.
    auto showsLine = [&](engine::Vector2 p, engine::Vector2 normal, float away) {
        int bg[3];
        const int bx = static_cast<int>(std::lround(p.x + normal.x * away));
        const int by = static_cast<int>(std::lround(p.y + normal.y * away));
        for (int c = 0; c < 3; ++c)
            bg[c] = At(img, bx, by, c);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int x = static_cast<int>(std::lround(p.x)) + dx,
                          y = static_cast<int>(std::lround(p.y)) + dy;
                bool all = true;
                for (int c = 0; c < 3; ++c) {
                    const float want = expected(bg[c], c == 0 ? line.r : c == 1 ? line.g : line.b);
                    // 20 levels: a grid dash (white at 0.15) crossing under the line adds
                    // about 12; a line in another colour or alpha misses by 40 or more.
                    all = all && std::fabs(static_cast<float>(At(img, x, y, c)) - want) <= 20.0f;
                }
                if (all) return true;
            }
        return false;
    };

    for (std::size_t s = 0; s + 1 < points.size(); ++s) {
        const engine::Vector2 a = points[s], b = points[s + 1];
        const engine::Vector2 d = b - a;
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        ASSERT_GT(std::fabs(d.y), 0.3f * length) << "the history must give sloping segments";
        const engine::Vector2 along{d.x / length, d.y / length}, normal{-along.y, along.x};
        int missing = 0, samples = 0;
        // Every pixel step between the two dots (the dots cover the ends).
        for (float t = dotRadius + 2.0f; t < length - dotRadius - 2.0f; t += 1.0f, ++samples) {
            const engine::Vector2 p = a + along * t;
            if (!showsLine(p, normal, 8.0f) && !showsLine(p, normal * -1.0f, 8.0f)) {
                ++missing;
                if (missing <= 3)
                    ADD_FAILURE() << "segment " << s << ": no line at (" << p.x << ", " << p.y << ")";
            }
        }
        EXPECT_EQ(missing, 0) << "segment " << s << " of " << samples << " samples";
        // Beside the line, 6 pixels off its middle on either side, the background shows.
        const engine::Vector2 mid = a + d * 0.5f;
        for (float side : {1.0f, -1.0f}) {
            const engine::Vector2 off = mid + normal * (6.0f * side);
            EXPECT_FALSE(showsLine(off, normal * side, 6.0f))
                << "segment " << s << " is drawn wider than a line at (" << off.x << ", " << off.y << ")";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, GraphLines,
                         ::testing::Values(Size{"desktop", 1280, 720}, Size{"phone", 390, 844}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// A window turned 45 degrees with a RectMask2D over a white sheet larger than it, on a
// bare canvas: the sheet shows as the turned square, not as the unturned window (a
// scissor-only mask) nor as the whole sheet (no mask).
TEST(GraphLinesTurnedMask, ATurnedWindowShowsItsContentOnlyInsideItsTurnedEdges) {
    constexpr int kW = 400, kH = 300;
    larktest::GlFrame frame;
    std::string why;
    if (!frame.OpenWindow(why)) GTEST_SKIP() << "no display for a GLES 3 context (" << why << ")";
    ASSERT_TRUE(frame.Start({.width = kW, .height = kH, .measureText = false}, why)) << why;

    engine::Scene scene;
    engine::GameObject* canvas = scene.CreateObject("Canvas");
    auto* c = canvas->AddComponent<engine::Canvas>();
    c->scaleMode = engine::Canvas::ScaleMode::ConstantPixelSize;
    c->screenSize = {float(kW), float(kH)};
    canvas->AddComponent<engine::RectTransform>();
    auto box = [&](const char* name, engine::GameObject* parent, engine::Vector2 centre,
                   engine::Vector2 size) {
        engine::GameObject* o = scene.CreateObject(name, parent);
        auto* rt = o->AddComponent<engine::RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->anchoredPosition = centre;
        rt->sizeDelta = size;
        return o;
    };
    // A black floor under everything, so what the mask hides reads dark.
    box("Floor", canvas, {200, 150}, {float(kW), float(kH)})->AddComponent<engine::Image>()->color = {0, 0, 0,
                                                                                                      1};
    engine::GameObject* win = box("Window", canvas, {200, 150}, {100, 100});
    win->transform().SetLocalEulerAngles({0, 0, 45});
    win->AddComponent<engine::RectMask2D>();
    engine::GameObject* sheet = box("Sheet", win, {50, 50}, {400, 400});
    sheet->AddComponent<engine::Image>()->color = engine::Color::White();
    scene.Start();

    const render::Image img = frame.Draw(scene);
    auto white = [&](int x, int y) { return img.At(x, kH - 1 - y, 0) > 200; };
    const struct {
        int x, y;
        bool shows;
        const char* what;
    } cases[] = {
        {200, 150, true, "the middle"},
        {200, 215, true, "the turned square's top tip, above the unturned window"},
        {265, 150, true, "its right tip"},
        {245, 195, false, "the unturned window's corner, outside the turned edges"},
        {200, 228, false, "past the top tip: the sheet itself reaches here"},
    };
    for (const auto& k : cases)
        EXPECT_EQ(white(k.x, k.y), k.shows) << k.what;
}

} // namespace
