// The aiming aids as the player sees them down on the shot: the real game's table,
// an attempt placed, Lie pressed and the zoom-in over, drawn offscreen at a desktop and
// a phone size. Each aid switched on must change the picture where it lies, at least
// 2 pixels across at every distance along the line, and stand clearly apart from the
// cloth beside it. A line of a fixed width on the bed thins below a pixel towards its
// far end at this zoom and fades into the cloth there.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/camera.h"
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
#include "scene/table_layout.h"
#include "scene/table_visuals.h"
#include "settings/aim_assits.h"
#include "settings/player_settings.h"
#include "simulation/ball.h"
#include "simulation/object_lock_mode.h"
#include "support/gl_frame.h"
#include "support/screen_size.h"

namespace {

using Veltrane::Snooker::AimAssits;
using Veltrane::Snooker::ObjectLockMode;

using Size = larktest::ScreenSize;

class AidsDownOnTheShot : public ::testing::TestWithParam<Size> {
protected:
    void SetUp() override {
        w = GetParam().width, h = GetParam().height;
        std::string why;
        if (!frame.OpenWindow(why)) GTEST_SKIP() << "no display for a GLES 3 context (" << why << ")";
        ASSERT_TRUE(frame.Start({.width = w, .height = h}, why)) << why;
        scene.random().Seed(20251226u);
        game = scenes::BuildGame(scene);
        flow = scenes::BuildFlow(scene, game, {store, services, dialogs, os});
        scenes::AddTableVisuals(scene, game);
        game.view.viewCamera->SetPixelSize(w, h);
        engine::Canvas::SetScreenSize(scene, {float(w), float(h)});
        scene.Start();
        flow.home.object->SetActive(false);
        // A game as the controller starts one, then down on the shot.
        auto* p = game.player;
        p->MaximumBallCount = 20;
        p->InitialSpawnBall();
        p->SetEnabled(true);
        game.view.aimView->m_CurrentObjectLockMode = ObjectLockMode::LockOnWhite;
        Frames(5);
        game.hud.lieButton->onClick.Invoke();
        Frames(90);
        ASSERT_EQ(game.view.aimView->Zoom, 0.0f) << "down on the shot";
        // The aim on the pot, so the ghost ball stands at the potting contact.
        p->CurrentAimAngleWorld = p->RealAimAngleWorld;
        p->InitialPotAssit = false; // only the switched aid draws
        Frames(2);
    }
    void TearDown() override {
        if (scene.started() && !scene.quitting()) scene.Quit();
    }
    render::Image Draw(const std::string& tag) {
        render::Image image = frame.Draw(scene);
        if (const char* dir = std::getenv("LARK_TEST_SHOTS")) {
            std::string why;
            render::WritePng(std::string(dir) + "/aids_" + GetParam().name + "_" + tag + ".png", image, why);
        }
        return image;
    }
    render::Image DrawWith(AimAssits a, const char* tag) {
        flow.settings.settings->SetCurrentAimAssit(a);
        Frames(2);
        return Draw(tag);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene.Frame(1.0f / 60.0f);
    }
    // Screen pixel (bottom-left origin) and depth of a table point on the lines' overlay
    // (just over the bed, a ball's radius below the balls' centres).
    engine::Vector3 Project(engine::Vector2 table) const {
        const float y = game.overlay->transform().position().y;
        return game.view.viewCamera->WorldToScreenPoint({table.x, y, table.y});
    }
    engine::Vector2 OnScreen(engine::Vector2 table) const {
        const engine::Vector3 s = Project(table);
        return {s.x, s.y};
    }
    // Whether a screen point lies behind the cue ball or the object ball as drawn, or
    // below the cue ball's top within its width (where the cue runs).
    bool Hidden(engine::Vector2 at) const {
        for (const auto* b : {game.player->WhiteBall, game.player->ObjectBall()}) {
            const engine::Vector3 c = b->gameObject().transform().position();
            const engine::Vector3 sc = game.view.viewCamera->WorldToScreenPoint(c);
            const engine::Vector3 top =
                game.view.viewCamera->WorldToScreenPoint({c.x, c.y + scenes::TableLayout::kBallRadius, c.z});
            const float r = std::fabs(top.y - sc.y) + 4.0f; // a pixel margin for the edge's blend
            const float dx = at.x - sc.x, dy = at.y - sc.y;
            if (dx * dx + dy * dy < r * r) return true;
            if (b == game.player->WhiteBall && at.y < sc.y && std::fabs(dx) < r) return true;
        }
        return false;
    }
    bool Inside(engine::Vector2 s) const { return s.x >= 2 && s.y >= 2 && s.x < w - 2 && s.y < h - 2; }
    static int Diff(const render::Image& a, const render::Image& b, int x, int y) {
        const int row = a.height - 1 - y;
        int d = 0;
        for (int c = 0; c < 3; ++c)
            d += std::abs(a.At(x, row, c) - b.At(x, row, c));
        return d;
    }
    // How many pixels across the line, at table point `at` with the line running along
    // `dir`, the aid changes clearly (a channel sum of 60 or more: a line that blends
    // into the cloth at a tenth of its colour changes it by 20 or so).
    int WidthAcross(const render::Image& plain, const render::Image& aid, engine::Vector2 at,
                    engine::Vector2 dir) const {
        const engine::Vector2 a = OnScreen(at), b = OnScreen(at + dir);
        engine::Vector2 n{-(b.y - a.y), b.x - a.x};
        const float len = std::sqrt(n.x * n.x + n.y * n.y);
        n = {n.x / len, n.y / len};
        int width = 0;
        for (float t = -10.0f; t <= 10.0f; t += 1.0f) {
            const int x = static_cast<int>(std::lround(a.x + n.x * t)),
                      y = static_cast<int>(std::lround(a.y + n.y * t));
            if (x < 0 || y < 0 || x >= w || y >= h) continue;
            width += Diff(plain, aid, x, y) >= 60 ? 1 : 0;
        }
        return width;
    }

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

TEST_P(AidsDownOnTheShot, EachLineShowsAtLeastTwoPixelsWideAndApartFromTheClothAlongItsLength) {
    auto* p = game.player;
    const render::Image plain = DrawWith(AimAssits::Null, "none");
    const engine::Vector2 object = p->ObjectBall()->CircleCenter();
    const engine::Vector2 cue = p->WhiteBall->CircleCenter();
    const float yaw = p->CurrentAimAngleWorld * 3.1415927f / 180.0f;
    const engine::Vector2 aimDir{std::sin(yaw), std::cos(yaw)};
    engine::Vector2 potDir = p->ObjectBallDirection;
    const struct {
        AimAssits aid;
        const char* tag;
        engine::Vector2 from, dir;
    } lines[] = {
        {AimAssits::PotAssit, "pot", object, potDir},
        {AimAssits::AimAssit, "aim", cue, aimDir},
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(line.tag);
        const render::Image aid = DrawWith(line.aid, line.tag);
        int sampled = 0;
        // From clear of the ball out along the line, every 5 cm while it is on screen
        // and in front of the camera.
        for (float d = 8.0f; d < 400.0f; d += 5.0f) {
            const engine::Vector2 at = line.from + line.dir * d;
            if (std::fabs(at.x) > 175.0f || std::fabs(at.y) > 86.0f) break; // off the bed
            const engine::Vector3 s = Project(at);
            if (s.z <= 0.0f || !Inside({s.x, s.y})) continue;
            // Not where a ball (or the cue under the cue ball) stands in front of the line.
            if (Hidden({s.x, s.y})) continue;
            ++sampled;
            EXPECT_GE(WidthAcross(plain, aid, at, line.dir), 2)
                << "at " << d << " cm along the line, pixel " << s.x << "," << s.y;
        }
        EXPECT_GE(sampled, 5) << "the line must be on screen down on the shot";
    }
}

// The ghost ball stands at the potting contact: it changes a ball-sized patch of the
// cloth clearly, not a faint smudge.
TEST_P(AidsDownOnTheShot, TheGhostBallStandsOutFromTheCloth) {
    auto* p = game.player;
    const render::Image plain = DrawWith(AimAssits::Null, "none");
    const render::Image ghost = DrawWith(AimAssits::GhostBall, "ghost");
    ASSERT_TRUE(p->GhostBall->activeInHierarchy()) << "the aim is on the pot: the ghost ball shows";
    const engine::Vector3 g = p->GhostBall->transform().position();
    const engine::Vector3 s = game.view.viewCamera->WorldToScreenPoint(g);
    ASSERT_TRUE(s.z > 0.0f && Inside({s.x, s.y}));
    // Within a third of a ball's radius of its centre on screen, most pixels change clearly.
    const engine::Vector3 edge = game.view.viewCamera->WorldToScreenPoint({g.x + 2.6f, g.y, g.z});
    const int r = std::max(2, static_cast<int>(std::fabs(edge.x - s.x) / 3.0f));
    int clear = 0, all = 0;
    for (int y = static_cast<int>(s.y) - r; y <= static_cast<int>(s.y) + r; ++y)
        for (int x = static_cast<int>(s.x) - r; x <= static_cast<int>(s.x) + r; ++x, ++all)
            clear += Diff(plain, ghost, x, y) >= 60 ? 1 : 0;
    EXPECT_GE(clear * 4, all * 3) << clear << " of " << all << " pixels at the ghost ball's centre";
}

INSTANTIATE_TEST_SUITE_P(Sizes, AidsDownOnTheShot,
                         ::testing::Values(Size{"desktop", 1280, 720}, Size{"phone", 390, 844}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
