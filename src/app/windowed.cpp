// Windowed run: builds the game, opens the window, draws each frame; see windowed.h.
#include "app/windowed.h"

#include <chrono>
#include <cstdio>

#include "engine/camera.h"
#include "engine/log.h"
#include "engine/ui/rect_transform.h"
#include "platform/glfw_window.h"
#include "render/capture.h"
#include "render/gl_renderer.h"
#include "scene/hud_data.h"
#include "scene/table_visuals.h"

namespace app {

namespace {

namespace Snooker = Veltrane::Snooker;

// The room around the table: dark, so the lit cloth is what the eye finds.
constexpr engine::Color kRoom{0.008f, 0.009f, 0.012f, 1.0f};

// What the game controller will do at a game's start, until it exists: the player
// enabled with a ball count, the camera flown to the cue ball.
void StartGame(scenes::GameScene& g, bool fly) {
    if (g.player->enabled()) return;
    g.player->MaximumBallCount = 20;
    g.player->SetEnabled(true);
    if (fly)
        g.view.rig->TransformToGame();
    else
        g.view.aimView->m_CurrentObjectLockMode = Snooker::ObjectLockMode::LockOnWhite;
}

// Space: the on-screen shot button that is showing and can be pressed.
void PressShotButton(scenes::GameScene& g) {
    for (engine::Button* b : {g.hud.lieButton, g.hud.playButton, g.hud.nextButton})
        if (b && b->gameObject().activeInHierarchy() && b->IsInteractable()) {
            b->onClick.Invoke();
            return;
        }
}

} // namespace

std::string WindowUsageText() {
    return "window options:\n"
           "  --screenshot FILE  write a PNG of the last frame (with --frames) before quitting\n"
           "  --view home|aim    start at the home view (default) or in a game, behind the cue ball\n"
           "  --size WxH         window size in screen coordinates (default 1280x720)\n"
           "keys: Space starts a game, then presses Lie / Play / Next; Escape quits\n";
}

WindowSplit SplitWindowOptions(const std::vector<std::string>& args) {
    WindowSplit s;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string name = a, value;
        bool inlineValue = false;
        if (const auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos)
            name = a.substr(0, eq), value = a.substr(eq + 1), inlineValue = true;
        auto take = [&]() {
            if (inlineValue) return true;
            if (i + 1 >= args.size()) return false;
            value = args[++i];
            return true;
        };
        if (name == "--screenshot") {
            if (!take() || value.empty()) {
                s.error = "larkspire: --screenshot needs a file name (try --help)";
                return s;
            }
            s.window.screenshot = value;
        } else if (name == "--view") {
            if (!take() || (value != "home" && value != "aim")) {
                s.error = "larkspire: --view needs 'home' or 'aim' (try --help)";
                return s;
            }
            s.window.view = value == "aim" ? WindowOptions::View::Aim : WindowOptions::View::Home;
        } else if (name == "--size") {
            int w = 0, h = 0;
            char x = 0, extra = 0;
            if (!take() || std::sscanf(value.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || x != 'x' ||
                w < 64 || h < 64 || w > 8192 || h > 8192) {
                s.error = "larkspire: --size needs WIDTHxHEIGHT, each 64 to 8192 (try --help)";
                return s;
            }
            s.window.width = w, s.window.height = h;
        } else {
            s.rest.push_back(a);
        }
    }
    return s;
}

int RunWindowed(const Options& options, const WindowOptions& window, std::ostream& out, std::ostream& err) {
    if (window.screenshot && !options.frames) {
        err << "larkspire: --screenshot needs --frames N to know which frame to keep\n";
        return 2;
    }
    platform::GlfwWindow win;
    std::string why;
    platform::WindowConfig config;
    config.width = window.width;
    config.height = window.height;
    if (!win.Open(config, why)) {
        err << "larkspire: " << why << "; try --headless\n";
        return 1;
    }
    render::GlRenderer renderer;
    if (!renderer.Init(why)) {
        err << "larkspire: " << why << "\n";
        return 1;
    }
    renderer.InstallTextMeasure();

    engine::Scene scene;
    if (options.seed) scene.random().Seed(*options.seed);
    scenes::GameScene game = scenes::BuildGame(scene);
    scenes::AddTableVisuals(scene, game);
    game.view.viewCamera->backgroundColor = kRoom;

    win.Attach(scene);
    win.onShortcut = [&](platform::Shortcut s) {
        if (s == platform::Shortcut::Escape) {
            win.RequestClose();
        } else if (game.view.aimView->m_CurrentObjectLockMode == Snooker::ObjectLockMode::Null) {
            StartGame(game, true);
        } else {
            PressShotButton(game);
        }
    };
    scene.AddPhaseHook(engine::FramePhase::Render,
                       [&] { renderer.Render(scene, win.framebufferWidth(), win.framebufferHeight()); });

    auto fitToWindow = [&] {
        const int w = win.framebufferWidth(), h = win.framebufferHeight();
        if (w <= 0 || h <= 0) return; // iconified
        game.view.viewCamera->SetPixelSize(w, h);
        engine::Canvas::SetScreenSize(scene, {static_cast<float>(w), static_cast<float>(h)});
    };
    fitToWindow();
    scene.Start();
    // The home screen's preview attempt: a ball placed, the camera at home over the table.
    game.player->MaximumBallCount = 20;
    game.player->InitialSpawnBall();
    if (window.view == WindowOptions::View::Aim) StartGame(game, false);
    out << "Larkspire: " << win.framebufferWidth() << " x " << win.framebufferHeight()
        << " window; Space starts a game, Escape quits\n";

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    long frame = 0;
    int status = 0;
    while (!win.closeRequested() && !scene.quitRequested()) {
        win.PollEvents();
        fitToWindow();
        const auto now = Clock::now();
        const float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        scene.Frame(dt);
        ++frame;
        if (options.frames && frame >= *options.frames) {
            if (window.screenshot) {
                const render::Image shot =
                    render::ReadPixels(win.framebufferWidth(), win.framebufferHeight());
                if (render::WritePng(*window.screenshot, shot, why)) {
                    out << "screenshot: " << *window.screenshot << " (" << shot.width << " x " << shot.height
                        << ", frame " << frame << ")\n";
                } else {
                    err << "larkspire: " << why << "\n";
                    status = 1;
                }
            }
            break;
        }
        win.SwapBuffers();
    }
    scene.Quit();
    win.Detach();
    return status;
}

} // namespace app
