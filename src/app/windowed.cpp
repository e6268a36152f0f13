// Windowed run: builds the game a player gets (home screen, controller, saved settings),
// opens the window and draws each frame; see windowed.h.
#include "app/windowed.h"

#include "app/autoplay.h"
#include "app/game_session.h"
#include "app/script.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string_view>

#include "engine/camera.h"
#include "engine/log.h"
#include "engine/ui/rect_transform.h"
#include "platform/desktop_notifications.h"
#include "platform/desktop_save_store.h"
#include "platform/dialogs.h"
#include "platform/game_services.h"
#include "platform/glfw_window.h"
#include "platform/openal_audio.h"
#include "platform/os_services.h"
#include "platform/paths.h"
#include "render/capture.h"
#include "render/gl_renderer.h"
#include "scene/dialog_data.h"
#include "scene/hud_data.h"
#include "scene/rating_data.h"
#include "scene/table_visuals.h"
#include "scene/view_data.h"

namespace app {

namespace {

namespace Snooker = Veltrane::Snooker;

// The room around the table: dark, so the lit cloth is what the eye finds.
constexpr engine::Color kRoom{0.008f, 0.009f, 0.012f, 1.0f};

// A null button counts as not showing, so callers can list buttons without testing each pointer
// first.
bool Showing(const engine::Button* b) {
    return b && b->gameObject().activeInHierarchy() && b->IsInteractable();
}

// The order of the list is the priority. It returns right after the first press because the
// handler may change which buttons show, and one key must not press two of them. The handler is
// invoked directly, without the pointer feed, so nothing lying over the button is consulted.
bool PressFirstShowing(std::initializer_list<engine::Button*> buttons) {
    for (engine::Button* b : buttons)
        if (Showing(b)) {
            b->onClick.Invoke();
            return true;
        }
    return false;
}

} // namespace

// The order follows the arguments: the flow is built on the finished game, and the tutorial on
// both of them.
WindowedGame BuildWindowedGame(engine::Scene& scene, scenes::FlowServices services) {
    WindowedGame g;
    g.game = scenes::BuildGame(scene);
    g.flow = scenes::BuildFlow(scene, g.game, services);
    g.tutorial = scenes::BuildTutorial(scene, g.game, g.flow); // shown on the first start
    scenes::AddTableVisuals(scene, g.game);
    g.game.view.viewCamera->backgroundColor = kRoom;
    return g;
}

// Any key other than Space takes the second list, where Quit stands last and is pressed only if
// neither Home button shows. Returns false when nothing in the chosen list could be pressed.
bool PressShortcut(WindowedGame& g, platform::Shortcut key) {
    const scenes::HudScene& h = g.game.hud;
    const scenes::FlowScene& f = g.flow;
    if (key == platform::Shortcut::Space)
        return PressFirstShowing({f.startButton, h.lieButton, h.playButton, h.nextButton});
    // The result panel's Home first: at a game's end the input panel may still show.
    return PressFirstShowing({f.resultHomeButton, f.gameHomeButton, f.quitButton});
}

// Written by hand, so it has to change together with the options SplitWindowOptions accepts and
// the button lists in PressShortcut.
std::string WindowUsageText() {
    return "window options:\n"
           "  --screenshot FILE  write a PNG of the last frame (with --frames) before quitting;\n"
           "                     with --headless the game is drawn offscreen, no display needed\n"
           "  --view home|aim    start at the home view (default) or in a game, behind the cue ball\n"
           "  --size WxH         window size in screen coordinates (default 1280x720), or the\n"
           "                     headless screen's size in pixels (the offscreen frames')\n"
           "keys: Space presses Start / Lie / Play / Next; Escape goes home from a game, quits at home\n";
}

// Picks out the window's own options and leaves every other argument in rest, in its original
// order. The first bad value stops the parsing with error set, so the caller must look at error
// before using the other fields. When an option is given twice, the later value wins.
WindowSplit SplitWindowOptions(const std::vector<std::string>& args) {
    WindowSplit s;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string name = a, value;
        bool inlineValue = false;
        // Only arguments starting with "--" are split, and at the first '=' alone:
        // "--screenshot=a=b.png" gives the name "--screenshot" and the value "a=b.png".
        if (const auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos)
            name = a.substr(0, eq), value = a.substr(eq + 1), inlineValue = true;
        // Puts the option's value in value. An inline one is there already; otherwise the next
        // argument is used and i moves past it, so the loop does not read it again as an option.
        // False means the arguments ran out.
        auto take = [&]() {
            if (inlineValue) return true;
            if (i + 1 >= args.size()) return false;
            value = args[++i];
            return true;
        };
        if (name == "--screenshot") {
            // The empty test catches "--screenshot=", where take succeeds with nothing after the
            // sign.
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
            // Whole decimal numbers only: scanf's %d would wrap 4294967360 to 64.
            std::size_t x = 0;
            int w = 0, h = 0;
            // from_chars stops at the first character it cannot use, so the end pointer must have
            // reached the end of the text: "720p" is refused. A number too large for an int comes
            // back with an error code, and a negative one fails the lower limit.
            auto number = [](std::string_view t, int& n) {
                auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
                return !t.empty() && ec == std::errc() && ptr == t.data() + t.size() && n >= 64 && n <= 8192;
            };
            // The order of the tests matters: take fills value, then x is set, then both halves
            // are cut at it. "1280x720" has x = 4 and gives 1280 and 720; in "1280x720x2" the
            // second half is "720x2" and is refused.
            if (!take() || (x = value.find('x')) == std::string::npos ||
                !number(std::string_view(value).substr(0, x), w) ||
                !number(std::string_view(value).substr(x + 1), h)) {
                s.error = "larkspire: --size needs WIDTHxHEIGHT, each 64 to 8192 (try --help)";
                return s;
            }
            s.window.width = w, s.window.height = h;
        } else {
            // The argument goes on as it was typed, not as the split name, so an inline value
            // stays attached for whoever parses rest.
            s.rest.push_back(a);
        }
    }
    return s;
}

// Needs the GL context current, since the pixels are read from it. On failure it prints nothing
// and leaves the reason in why for the caller to report.
bool SaveScreenshot(const std::string& file, int width, int height, long frame, std::ostream& out,
                    std::string& why) {
    const render::Image shot = render::ReadPixels(width, height);
    if (!render::WritePng(file, shot, why)) return false;
    out << "screenshot: " << file << " (" << shot.width << " x " << shot.height << ", frame " << frame
        << ")\n";
    return true;
}

// Returns 0 for a normal end, 2 for bad options or a bad script, 3 for a script that failed while
// playing, and 1 for other failures: the folder, window, renderer, screenshot, auto-player or
// final save. The locals are destroyed in reverse order, so their order of declaration is part of
// the design.
int RunWindowed(const Options& options, const WindowOptions& window, std::ostream& out, std::ostream& err) {
    if (window.screenshot && !options.frames) {
        err << "larkspire: --screenshot needs --frames N to know which frame to keep\n";
        return 2;
    }
    // A bad script line stops the run before any window opens.
    std::optional<Script> script;
    if (options.script) {
        ScriptLoad load = LoadScript(*options.script);
        if (!load.error.empty()) {
            err << load.error << "\n";
            return 2;
        }
        script = std::move(load.script);
    }
    const auto folder = platform::ResolveDataFolder(options.saveDir);
    std::string why;
    if (!platform::EnsureFolder(folder, why)) {
        err << "larkspire: " << why << "\n";
        return 1;
    }
    // Declared ahead of the renderer so that it is destroyed after it, and the window is still
    // there while the renderer goes.
    platform::GlfwWindow win;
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

    // The backends outlive the session, which uses them until it is gone. The quit
    // callback is bound once the session exists.
    platform::DesktopSaveStore store(folder);
    platform::LocalGameServices services(store, {scenes::RatingUIData::kLeaderboard});
    std::function<void()> quit;
    // Captures the variable quit by reference, not its present empty value, so the function
    // assigned further down is the one called. A request before that does nothing.
    platform::DesktopOsServices os([&quit] {
        if (quit) quit();
    });
    platform::DesktopNotifications notes;
    GameSession session(options, {store, services, os, notes, folder.string()});
    // Declared after the session so that it goes first and detaches from the scene.
    platform::OpenAlAudio audio;
    engine::Scene& scene = session.scene();
    quit = platform::QuitScene(scene);
    scene.AddPhaseHook(engine::FramePhase::PlatformInput,
                       [&] { notes.Update(scene.time().unscaledDeltaTime); });

    win.Attach(scene, session.pointers());
    win.onShortcut = [&](platform::Shortcut s) { session.Shortcut(s); };
    // Asks the window each time it is called, so pressing or letting go of shift in the middle of
    // an aim is noticed. The window outlives the session, which keeps the captured reference
    // valid.
    session.game().game.player->FineAimHeld = [&win] { return win.shiftHeld(); };
    bool drawing = false; // not while --view aim runs the flight ahead
    // The framebuffer size is read at each draw, so a resized window is drawn at its new size.
    scene.AddPhaseHook(engine::FramePhase::Render, [&] {
        if (drawing) renderer.Render(scene, win.framebufferWidth(), win.framebufferHeight());
    });

    session.Fit(win.framebufferWidth(), win.framebufferHeight());
    session.Start(); // the home screen, its preview on the table
    // Sound: the clips are synthesized by name; without a device the game plays silently.
    if (audio.Open()) audio.Attach(scene);
    // Runs before drawing is switched on and before the loop's clock starts, so neither the
    // picture nor the first time step shows the flight.
    if (window.view == WindowOptions::View::Aim) session.FlyToAim();
    drawing = true;
    out << "Larkspire: " << win.framebufferWidth() << " x " << win.framebufferHeight()
        << " window; click Start (or Space) to play, Escape goes home or quits\n";

    using Clock = std::chrono::steady_clock;
    // Taken after all the setup, so that loading time does not count as part of the first frame.
    auto last = Clock::now();
    long frame = 0;
    int status = 0;
    // A script plays on a fixed step, so its waits and its shots come out the same
    // however fast the machine draws.
    std::optional<ScriptPlayer> player;
    if (script) {
        // The callbacks capture by reference: a screenshot reports the frame count at the moment
        // it is taken, and the size follows the window.
        ScriptHost host{scene, session.pointers(),
                        [&win] {
                            return engine::Vector2{static_cast<float>(win.framebufferWidth()),
                                                   static_cast<float>(win.framebufferHeight())};
                        },
                        [&](const std::string& file, std::string& shotWhy) {
                            return SaveScreenshot(file, win.framebufferWidth(), win.framebufferHeight(),
                                                  frame, out, shotWhy);
                        },
                        out};
        // The script is moved out here, so from now on the loop tests player, not script.
        player.emplace(std::move(*script), host);
    }
    std::optional<AutoPlayer> autoplay;
    if (options.autoplay.enabled) {
        // Without a given seed, the low 32 bits of the clock's tick count are used, so runs
        // normally differ; a given seed is used unchanged.
        const std::uint32_t seed = options.seed
                                       ? *options.seed
                                       : static_cast<std::uint32_t>(Clock::now().time_since_epoch().count());
        autoplay.emplace(options.autoplay, seed,
                         AutoplayHost{scene, session.pointers(), session.game(),
                                      [&win] {
                                          return engine::Vector2{static_cast<float>(win.framebufferWidth()),
                                                                 static_cast<float>(win.framebufferHeight())};
                                      },
                                      out});
    }
    // Each pass polls the window, fits the session to it, lets the script or auto-player act, runs
    // one game frame, then checks for an end. Every way out leads to the same quit and save below,
    // so the loop leaves with break and a status, not with return.
    while (!win.closeRequested() && !session.quitRequested()) {
        win.PollEvents();
        session.Fit(win.framebufferWidth(), win.framebufferHeight());
        const auto now = Clock::now();
        // A script or the auto-player plays on the fixed step, as headless.
        const float dt =
            player || autoplay ? options.frameSeconds : std::chrono::duration<float>(now - last).count();
        last = now;
        if (player) player->BeforeFrame(dt);
        if (autoplay) autoplay->BeforeFrame(dt);
        session.Frame(dt);
        // Counts finished frames, so it is 1 at the checks of the first pass.
        ++frame;
        if (player) {
            player->AfterFrame();
            // Tested before running(), because leaving through that break would keep status 0 and
            // hide the failure.
            if (player->failed()) {
                // A failure always says where and why, even one that recorded no reason.
                err << (player->error().empty()
                            ? "larkspire: script " + player->file() + ": failed at frame " +
                                  std::to_string(player->frame()) + " with no reason recorded"
                            : player->error())
                    << "\n";
                status = 3;
                break;
            }
            if (!player->running()) break; // the script's end quits the game
        }
        if (autoplay) {
            autoplay->AfterFrame();
            // As for the script, failure is tested first so that it sets the status.
            if (autoplay->failed()) {
                err << autoplay->error() << "\n";
                status = 1;
                break;
            }
            if (!autoplay->running()) break; // the game's result: quit, saving
        }
        // With --frames 3 the run stops in the third pass. The picture is taken before SwapBuffers
        // because the back buffer's contents are undefined after a swap; the break skips that last
        // swap.
        if (options.frames && frame >= *options.frames) {
            if (window.screenshot && !SaveScreenshot(*window.screenshot, win.framebufferWidth(),
                                                     win.framebufferHeight(), frame, out, why)) {
                err << "larkspire: " << why << "\n";
                status = 1;
            }
            break;
        }
        win.SwapBuffers();
    }
    // The quit notification saves the settings; a refused write was logged, one more try.
    session.Quit();
    // Done while the session still exists: it is destroyed before the window, which was attached
    // to its scene and pointers.
    win.Detach();
    if (!store.Flush()) {
        err << "larkspire: the settings could not be written to " << store.FilePath().string() << "\n";
        // An earlier failure keeps its own code: a failed script still returns 3 when the save is
        // refused too.
        if (status == 0) status = 1;
    }
    return status;
}

} // namespace app
