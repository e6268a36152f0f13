// The windowed game as a player gets it, offscreen: the home screen's Start clicked
// through the event system flies to the table, the keys press the buttons they stand
// for, and the controls are drawn in colour rather than as white boxes. Skips without a
// display for a GLES 3 context (ctest runs under xvfb-run when it is installed).
#include <gtest/gtest.h>

#include "app/windowed.h"
#include "engine/ui/rect_transform.h"
#include "platform/dialogs.h"
#include "platform/game_services.h"
#include "platform/glfw_window.h"
#include "platform/memory_save_store.h"
#include "platform/os_services.h"
#include "render/capture.h"
#include "render/gl_renderer.h"
#include "scene/rating_data.h"
#include "support/gl_frame.h"

namespace {

namespace Snooker = Veltrane::Snooker;
using Snooker::ObjectLockMode;

class WindowedFlow : public ::testing::Test {
protected:
    static constexpr int kWidth = 1280, kHeight = 720;
    static constexpr float kStep = 1.0f / 60.0f;

    void SetUp() override {
        std::string why;
        if (!frame.OpenWindow(why)) GTEST_SKIP() << "no display for a GLES 3 context (" << why << ")";
        ASSERT_TRUE(frame.Start({.width = kWidth, .height = kHeight}, why)) << why;
        // A returning player: the first run's tutorial takes no press beside its hole.
        store.Save("Tutorial", true);
        g = app::BuildWindowedGame(scene, {store, services, dialogs, os});
        g.game.view.viewCamera->SetPixelSize(kWidth, kHeight);
        engine::Canvas::SetScreenSize(scene, {float(kWidth), float(kHeight)});
        scene.Start();
        scene.Frame(kStep);
    }
    void TearDown() override {
        if (scene.started() && !scene.quitting()) scene.Quit();
    }

    ObjectLockMode Mode() const { return g.game.view.aimView->m_CurrentObjectLockMode; }
    static engine::Vector2 Centre(const engine::Button* b) {
        const engine::Rect r = b->gameObject().GetComponent<engine::RectTransform>()->screenRect();
        return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    }
    void Click(engine::Vector2 at) {
        g.game.hud.eventSystem->PointerDown(0, at);
        g.game.hud.eventSystem->PointerUp(0, at);
        scene.Frame(kStep);
    }
    // Frames until the game has started (player on, camera locked behind the cue ball)
    // or `seconds` have passed.
    bool RunUntilInGame(float seconds) {
        for (float t = 0.0f; t < seconds; t += kStep) {
            scene.Frame(kStep);
            if (g.game.player->enabled() && Mode() == ObjectLockMode::LockOnWhite) return true;
        }
        return false;
    }
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds; t += kStep)
            scene.Frame(kStep);
    }

    larktest::GlFrame frame;
    platform::MemorySaveStore store;
    platform::HeadlessGameServices services{{scenes::RatingUIData::kLeaderboard}};
    platform::HeadlessDialogs dialogs;
    platform::HeadlessOsServices os;
    engine::Scene scene;
    app::WindowedGame g;
};

// The flight (1.2 s) and the start routine (1 s) end well within 4 s; a Start that
// never reached the controller, or a flight that never locks on the cue ball, does not.
TEST_F(WindowedFlow, AClickOnStartFliesToTheTableAndStartsTheGame) {
    ASSERT_EQ(Mode(), ObjectLockMode::Null);
    ASSERT_FALSE(g.game.player->enabled());
    Click(Centre(g.flow.startButton));
    ASSERT_TRUE(RunUntilInGame(4.0f)) << "lock mode " << static_cast<int>(Mode());
    // The shot buttons are what the player clicks next.
    EXPECT_TRUE(g.game.hud.lieButton->gameObject().activeInHierarchy());
    EXPECT_TRUE(g.game.hud.lieButton->IsInteractable());
}

// A click on bare screen beside Start must not start a game: catches a wiring that
// starts on any press (the old stand-in's behaviour) instead of the button's click.
TEST_F(WindowedFlow, AClickBesideStartDoesNothing) {
    const engine::Vector2 start = Centre(g.flow.startButton);
    const engine::Vector2 beside{start.x + 200.0f, start.y};
    ASSERT_EQ(g.game.hud.eventSystem->RaycastTop(beside), nullptr) << "the probe point must be bare screen";
    Click(beside);
    Run(3.0f);
    EXPECT_EQ(Mode(), ObjectLockMode::Null);
    EXPECT_FALSE(g.game.player->enabled());
}

// Keys are shortcuts for buttons: Space is Start at home and Lie in a game; Escape is
// Home in a game and Quit at home (through the OS services, as the Quit button is).
TEST_F(WindowedFlow, KeysPressTheButtonsTheyStandFor) {
    using platform::Shortcut;
    ASSERT_TRUE(app::PressShortcut(g, Shortcut::Space)); // Start
    scene.Frame(kStep);
    // During the flight nothing the keys stand for is showing.
    EXPECT_FALSE(app::PressShortcut(g, Shortcut::Space));
    ASSERT_TRUE(RunUntilInGame(4.0f));

    ASSERT_TRUE(app::PressShortcut(g, Shortcut::Space)); // Lie
    Run(1.0f);                                           // the view goes down on the shot before Play shows
    EXPECT_FALSE(g.game.hud.lieButton->gameObject().activeInHierarchy());
    EXPECT_TRUE(g.game.hud.playButton->gameObject().activeInHierarchy());

    ASSERT_TRUE(app::PressShortcut(g, Shortcut::Escape)); // Home
    EXPECT_EQ(os.QuitCount(), 0);
    Run(3.0f); // the flight home, the home panel, then the preview and mode Null
    EXPECT_EQ(Mode(), ObjectLockMode::Null);
    EXPECT_FALSE(g.game.player->enabled());
    ASSERT_TRUE(g.flow.startButton->IsInteractable());

    ASSERT_TRUE(app::PressShortcut(g, Shortcut::Escape)); // Quit
    EXPECT_EQ(os.QuitCount(), 1);
}

// Drawn, Start is its own green fill, not the renderer's white for a sprite it does not
// know. 200 rejects white and near-white (a box with no fill is 255 in every channel).
TEST_F(WindowedFlow, StartIsDrawnInColourNotAsAWhiteBox) {
    const render::Image image = frame.Draw(scene);
    const engine::Rect r =
        g.flow.startButton->gameObject().GetComponent<engine::RectTransform>()->screenRect();
    // Just inside the corner, clear of the caption.
    const int x = static_cast<int>(r.x + 4.0f), y = kHeight - 1 - static_cast<int>(r.y + 4.0f);
    const int red = image.At(x, y, 0), green = image.At(x, y, 1), blue = image.At(x, y, 2);
    EXPECT_LT(red, 200);
    EXPECT_LT(blue, 200);
    EXPECT_GT(green, red) << red << "," << green << "," << blue;
}

} // namespace
