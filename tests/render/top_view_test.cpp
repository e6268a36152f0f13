// The replay from above as the player sees it: a shot struck off the potting aim on the
// real game's scene, the Top view pressed, the frame drawn offscreen at a desktop and
// a phone size with the paths and again without them. Every record of the cue ball,
// the object ball and the object ball at the potting aim (the simulation's own, up to
// the drop) projected through the camera must lie on the drawn lines, and the lines
// draw nowhere else; the muted path is apart from the played one and darker. The
// replay starts over at each press.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/ui/rect_transform.h"
#include "flow/game_controller.h"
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
#include "scene/table_layout.h"
#include "scene/table_visuals.h"
#include "scene/view_data.h"
#include "simulation/physical_ball.h"
#include "simulation/pocket.h"
#include "simulation/snooker_math.h"
#include "support/screen_size.h"

namespace {

namespace Snooker = Veltrane::Snooker;
using engine::Vector2;

using Size = larktest::ScreenSize;

constexpr float kDt = 1.0f / 60.0f;
// Records lie this near a line's centre: half its width, plus the chord of the thinned
// path where it turns at a cushion (a kept point every 1.5 units, ~2.7 pixels a unit at
// the desktop size). Drawn a pixel or two off, the check still holds; a path in the
// wrong place (an unprojected, mirrored or shifted one) misses by tens of pixels.
constexpr int kOnLinePixels = 3;
// Lines may draw this far from every record: their width and the joints' overlap.
constexpr float kBesideLinePixels = 5.0f;

class TopView : public ::testing::TestWithParam<Size> {
protected:
    void SetUp() override {
        w = GetParam().width, h = GetParam().height;
        std::string why;
        platform::WindowConfig config;
        config.visible = false;
        config.width = 320, config.height = 180;
        if (!window.Open(config, why)) GTEST_SKIP() << "no display for a GLES 3 context (" << why << ")";
        ASSERT_TRUE(renderer.Init(why)) << why;
        ASSERT_TRUE(target.Create(w, h, why)) << why;
        renderer.InstallTextMeasure();
        store.Save(Snooker::GameController::kTutorialKey, true);
        scene.random().Seed(29u);
        game = scenes::BuildGame(scene);
        scenes::AddTableVisuals(scene, game); // the room too: its lamp hangs over the bed
        flow = scenes::BuildFlow(scene, game, {store, services, dialogs, os});
        game.view.viewCamera->SetPixelSize(w, h);
        engine::Canvas::SetScreenSize(scene, {float(w), float(h)});
        scene.Start();
        Frames(2);
        flow.controller->SetMode(static_cast<std::int32_t>(Snooker::GameMode::Normal));
        flow.startButton->onClick.Invoke();
        Wait(scenes::ViewData::kFlightSeconds + 0.2f);
        game.hud.lieButton->onClick.Invoke();
        Wait(1.1f);
        // Off the potting aim, so the muted path parts from the played one.
        game.player->CurrentAimAngleWorld = game.player->RealAimAngleWorld + 2.5f;
        Frames(1);
        game.hud.playButton->onClick.Invoke();
        Wait(2.2f);
    }
    void TearDown() override {
        if (scene.started() && !scene.quitting()) scene.Quit();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene.Frame(kDt);
    }
    void Wait(float s) { Frames(static_cast<int>(s / kDt + 0.5f)); }
    render::Image Draw(const char* what) {
        target.Bind();
        renderer.Render(scene, w, h);
        render::Image image = render::ReadPixels(w, h);
        render::OffscreenTarget::BindDefault();
        if (const char* dir = std::getenv("LARK_TEST_SHOTS")) {
            std::string why;
            render::WritePng(std::string(dir) + "/top_view_" + what + "_" + GetParam().name + ".png", image,
                             why);
        }
        return image;
    }
    // The records up to the first in a pocket, projected to the screen (y up).
    std::vector<Vector2> Projected(const std::vector<Vector2>& records) const {
        std::vector<Vector2> out;
        for (Vector2 r : records) {
            const engine::Vector3 s = game.view.viewCamera->WorldToScreenPoint(
                Snooker::Physic::SnookerMath::SimulationToPhysicalVector(r));
            out.push_back({s.x, s.y});
            bool potted = false;
            for (const auto* p : game.shot.engine->Pockets)
                potted = potted || p->CheckBallGoal(r);
            if (potted) break;
        }
        return out;
    }
    static std::vector<Vector2> Records(const Snooker::Physic::Ball& b) {
        std::vector<Vector2> out;
        for (const auto& s : b.SimulationPath)
            out.push_back(s.Position);
        return out;
    }
    // Whether the lines changed the pixel at screen (x, y), y up.
    bool Changed(int x, int y) const {
        if (x < 0 || y < 0 || x >= w || y >= h) return false;
        int d = 0;
        for (int c = 0; c < 3; ++c)
            d += std::abs(int(with.At(x, h - 1 - y, c)) - int(without.At(x, h - 1 - y, c)));
        return d > 24;
    }
    bool OnLine(Vector2 p) const {
        for (int dy = -kOnLinePixels; dy <= kOnLinePixels; ++dy)
            for (int dx = -kOnLinePixels; dx <= kOnLinePixels; ++dx)
                if (Changed(int(std::lround(p.x)) + dx, int(std::lround(p.y)) + dy)) return true;
        return false;
    }
    static float Nearest(Vector2 p, const std::vector<Vector2>& points) {
        float best = 1e9f;
        for (Vector2 q : points)
            best = std::min(best, (p - q).Magnitude());
        return best;
    }
    double Luma(Vector2 p) const {
        const int x = int(std::lround(p.x)), y = h - 1 - int(std::lround(p.y));
        return 0.2126 * with.At(x, y, 0) + 0.7152 * with.At(x, y, 1) + 0.0722 * with.At(x, y, 2);
    }

    platform::GlfwWindow window;
    render::GlRenderer renderer;
    render::OffscreenTarget target;
    platform::MemorySaveStore store;
    platform::HeadlessGameServices services{{scenes::RatingUIData::kLeaderboard}};
    platform::HeadlessDialogs dialogs;
    platform::HeadlessOsServices os;
    engine::Scene scene;
    scenes::GameScene game;
    scenes::FlowScene flow;
    render::Image with, without;
    int w = 0, h = 0;
};

TEST_P(TopView, TheDrawnPathsRunThroughTheRecordsProjectedAndNowhereElse) {
    Snooker::ReplayTopView& top = *game.topView;
    ASSERT_TRUE(game.hud.topViewButton->gameObject().activeInHierarchy()) << "Top view shows between balls";
    game.hud.topViewButton->onClick.Invoke();
    ASSERT_TRUE(top.On());
    const Snooker::Physic::Ball& white = *game.spawner->WhiteBall();
    const Snooker::Physic::Ball& object = *game.player->ObjectBall();
    // The replay starts over: the balls stand on their first records during the delay.
    Frames(2);
    EXPECT_EQ(white.PhysicalBall->GetVector2Position(), white.SimulationPath.front().Position);
    EXPECT_EQ(object.PhysicalBall->GetVector2Position(), object.SimulationPath.front().Position);
    Wait(5.0f); // to the replay's end
    EXPECT_NE(white.PhysicalBall->GetVector2Position(), white.SimulationPath.front().Position);

    with = Draw("with");
    game.hud.topViewLines->gameObject().SetActive(false);
    without = Draw("without");
    game.hud.topViewLines->gameObject().SetActive(true);

    // From above, the bed is cloth all over: nothing of the room (its lamp) hangs in between.
    int cloth = 0, samples = 0;
    for (float fx : {-0.6f, -0.3f, 0.0f, 0.3f, 0.6f})
        for (float fy : {-0.6f, 0.0f, 0.6f}) {
            const engine::Vector3 s = game.view.viewCamera->WorldToScreenPoint(
                game.topDownCamera->Centre + engine::Vector3{fx * scenes::TableLayout::kHalfLength, 0.0f,
                                                             fy * scenes::TableLayout::kHalfWidth});
            const int x = int(std::lround(s.x)), y = h - 1 - int(std::lround(s.y));
            const int r = without.At(x, y, 0), g = without.At(x, y, 1), b = without.At(x, y, 2);
            ++samples;
            if (g > 40 && g > r * 1.3 && g > b * 1.1) ++cloth;
        }
    EXPECT_GE(cloth, samples - 2) << "the bed seen from above is not cloth at " << samples - cloth << " of "
                                  << samples << " points";

    ASSERT_NE(game.player->PottingAimPath(), nullptr);
    const std::vector<Vector2> cue = Projected(Records(white)), played = Projected(Records(object)),
                               aim = Projected(*game.player->PottingAimPath());
    ASSERT_GT(played.size(), 20u);
    struct Path {
        const char* name;
        const std::vector<Vector2>& points;
    };
    for (const Path& path : {Path{"cue ball", cue}, Path{"object ball", played}, Path{"potting aim", aim}}) {
        int missed = 0;
        for (Vector2 p : path.points)
            if (!OnLine(p)) ++missed;
        EXPECT_EQ(missed, 0) << path.name << ": " << missed << " of " << path.points.size()
                             << " records off the drawn line";
    }
    // Nothing drawn away from the records but the contact's ring.
    ASSERT_TRUE(top.HasContact());
    const engine::Vector3 c = game.view.viewCamera->WorldToScreenPoint(
        Snooker::Physic::SnookerMath::SimulationToPhysicalVector(top.Contact()));
    const engine::Vector3 edge =
        game.view.viewCamera->WorldToScreenPoint(Snooker::Physic::SnookerMath::SimulationToPhysicalVector(
            top.Contact() + Vector2{white.Radius(), 0.0f}));
    const float ring = (Vector2{edge.x, edge.y} - Vector2{c.x, c.y}).Magnitude() + 4.0f;
    int stray = 0, ringPixels = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!Changed(x, y)) continue;
            const Vector2 p{float(x), float(y)};
            if ((p - Vector2{c.x, c.y}).Magnitude() <= ring) {
                ++ringPixels;
                continue;
            }
            if (Nearest(p, cue) > kBesideLinePixels && Nearest(p, played) > kBesideLinePixels &&
                Nearest(p, aim) > kBesideLinePixels && ++stray <= 5)
                ADD_FAILURE() << "drawn at " << x << ", " << y;
        }
    EXPECT_EQ(stray, 0) << "pixels drawn away from every path";
    EXPECT_GT(ringPixels, 8) << "no contact mark";
    // The potting aim's path parts from the played one, and where it runs alone it is
    // the muted one: darker than the played path.
    double aimLuma = 0.0, playedLuma = 0.0;
    int aimAlone = 0, playedAlone = 0;
    for (Vector2 p : aim)
        if (Nearest(p, played) > 8.0f && Nearest(p, cue) > 8.0f) aimLuma += Luma(p), ++aimAlone;
    for (Vector2 p : played)
        if (Nearest(p, aim) > 8.0f && Nearest(p, cue) > 8.0f) playedLuma += Luma(p), ++playedAlone;
    ASSERT_GT(aimAlone, 5) << "the potting aim's path never parts from the played one";
    ASSERT_GT(playedAlone, 5);
    EXPECT_LT(aimLuma / aimAlone, playedLuma / playedAlone - 20.0) << "the potting aim's path is not muted";

    // Pressed again: the same view, the replay from its start once more.
    game.hud.topViewButton->onClick.Invoke();
    Frames(2);
    EXPECT_TRUE(top.On());
    EXPECT_EQ(white.PhysicalBall->GetVector2Position(), white.SimulationPath.front().Position);
    // Next gives the camera back and hides the lines.
    Wait(4.0f);
    game.hud.nextButton->onClick.Invoke();
    Frames(2);
    EXPECT_FALSE(top.On());
    EXPECT_FALSE(game.hud.topViewLines->gameObject().activeInHierarchy());
    EXPECT_EQ(game.view.viewCamera->fieldOfView, Snooker::ObjectPositionController::kStandingFieldOfView)
        << "the new attempt's standing view starts from the aim view's own lens";
}

INSTANTIATE_TEST_SUITE_P(Sizes, TopView,
                         ::testing::Values(Size{"desktop", 1280, 720}, Size{"phone", 390, 844}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
