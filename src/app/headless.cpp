// Headless run: the window's game session driven on a fixed step; see headless.h.
#include "app/headless.h"

#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "app/autoplay.h"
#include "app/game_session.h"
#include "app/script.h"
#include "app/script_commands.h"
#include "engine/text.h"
#include "platform/desktop_save_store.h"
#include "platform/game_services.h"
#include "platform/notifications.h"
#include "platform/os_services.h"
#include "platform/paths.h"
#include "render/gl_renderer.h"
#include "render/offscreen_gl.h"
#include "scene/rating_data.h"

namespace app {
namespace {

using engine::FloatToText;

constexpr long kDefaultFrames = 600; // ten seconds of the home screen

// Counts what the frame loop did and speaks when the application quits, which is how a
// headless run shows that the quit notification reaches the components.
class RunReporter : public engine::Component {
public:
    explicit RunReporter(std::ostream& out) : m_Out(out) {}
    void OnFrame() override { ++frames; }
    void OnFixedTick() override { ++ticks; }
    void OnQuit() override {
        m_Out << "quit: the application quits after " << frames << " frames and " << ticks << " fixed ticks ("
              << FloatToText(static_cast<float>(scene().time().time))
              << " s of game time); components notified\n";
    }
    long frames = 0;
    long ticks = 0;

private:
    std::ostream& m_Out;
};

// No browser to open without a display: a link is reported, not followed.
class HeadlessRunOs final : public platform::OsServices {
public:
    HeadlessRunOs(std::ostream& out, const std::function<void()>& quit) : m_Out(out), m_Quit(quit) {}
    bool OpenAddress(std::string_view address) override {
        m_Out << "link: " << address << " (not opened: no display)\n";
        return true;
    }
    void Quit() override {
        if (m_Quit) m_Quit();
    }

private:
    std::ostream& m_Out;
    const std::function<void()>& m_Quit;
};

std::uint32_t SeedOf(const Options& options) {
    return options.seed
               ? *options.seed
               : static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

} // namespace

int RunHeadless(const Options& options, const WindowOptions& window, std::ostream& out, std::ostream& err) {
    // 1. What is asked must make sense before anything starts.
    if (window.screenshot && !options.frames) {
        err << "larkspire: --screenshot needs --frames N to know which frame to keep\n";
        return 2;
    }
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

    // 2. A GL context only where a frame is looked at.
    const ScriptCommand* drawing = script ? FirstDrawingCommand(*script) : nullptr;
    render::OffscreenGl gl;
    render::GlRenderer renderer;
    if (window.screenshot || drawing) {
        if (!gl.Open(window.width, window.height, why) || !renderer.Init(why)) {
            if (drawing)
                err << "larkspire: script " << script->file << " line " << drawing->line << ": "
                    << VerbOf(drawing->kind).name
                    << " reads the drawn frame; headless, that needs an offscreen GLES context (EGL), and "
                       "none "
                       "opened: "
                    << why << "\n";
            else
                err << "larkspire: no headless screenshot: " << why << "\n";
            return 1;
        }
        renderer.InstallTextMeasure(); // before the scene lays out its texts
    }

    // 3. The backends outlive the session.
    Options seeded = options;
    seeded.seed = SeedOf(options);
    platform::DesktopSaveStore store(folder);
    platform::LocalGameServices services(store, {scenes::RatingUIData::kLeaderboard});
    platform::HeadlessNotifications notes;
    // The home screen's Quit quits the run; the OS service exists before the scene it
    // quits, so it is bound once the session has made the scene.
    std::function<void()> quit;
    HeadlessRunOs os(out, quit);
    GameSession session(seeded, {store, services, os, notes, folder.string()});
    engine::Scene& scene = session.scene();
    quit = platform::QuitScene(scene);
    scene.CreateObject("RunReporter")->AddComponent<RunReporter>(out);

    const int width = gl.open() ? gl.width() : window.width;
    const int height = gl.open() ? gl.height() : window.height;
    const long frames = options.frames.value_or(script || options.autoplay.enabled ? 0 : kDefaultFrames);
    long frame = 0;
    std::optional<ScriptPlayer> player;
    std::optional<AutoPlayer> autoplay;
    if (script) {
        ScriptHost host{scene, session.pointers(),
                        [width, height] {
                            return engine::Vector2{static_cast<float>(width), static_cast<float>(height)};
                        },
                        nullptr, out};
        if (gl.open())
            host.screenshot = [&](const std::string& file, std::string& shotWhy) {
                return SaveScreenshot(file, width, height, frame, out, shotWhy);
            };
        player.emplace(std::move(*script), host);
    }
    if (options.autoplay.enabled)
        autoplay.emplace(
            options.autoplay, *seeded.seed,
            AutoplayHost{scene, session.pointers(), session.game(),
                         [width, height] {
                             return engine::Vector2{static_cast<float>(width), static_cast<float>(height)};
                         },
                         out});
    // Only the frames something looks at are drawn: llvmpipe takes milliseconds a frame.
    bool drawLast = false;
    scene.AddPhaseHook(engine::FramePhase::Render, [&] {
        if (!gl.open() || !(drawLast || (player && player->DrawsThisFrame()))) return;
        gl.Bind();
        renderer.Render(scene, width, height);
    });

    out << "Larkspire headless: seed " << *seeded.seed << ", "
        << (player     ? "script " + player->file()
            : autoplay ? std::string("autoplay")
                       : std::to_string(frames) + " frames")
        << " on a fixed step of " << FloatToText(options.frameSeconds) << " s"
        << (gl.open() ? ", drawn offscreen at " + std::to_string(width) + " x " + std::to_string(height) : "")
        << "\n";
    out << "saved state folder: " << folder.string() << "\n";

    // 4. The frames, until the driver is done, the frame limit or the game quits.
    const auto started = std::chrono::steady_clock::now();
    session.Fit(width, height);
    session.Start();
    if (window.view == WindowOptions::View::Aim) session.FlyToAim();
    int status = 0;
    while (!session.quitRequested()) {
        if (frames > 0 && frame >= frames) break;
        if (player && !player->running()) break;
        if (autoplay && !autoplay->running()) break;
        drawLast = window.screenshot && frame + 1 == frames;
        if (player) player->BeforeFrame(options.frameSeconds);
        if (autoplay) autoplay->BeforeFrame(options.frameSeconds);
        session.Frame(options.frameSeconds);
        ++frame;
        if (player) player->AfterFrame();
        if (autoplay) autoplay->AfterFrame();
    }
    const float cpu = std::chrono::duration<float>(std::chrono::steady_clock::now() - started).count();

    // 5. What came of it.
    if (player && player->failed()) {
        // A failure always says where and why, even one that recorded no reason.
        err << (player->error().empty() ? "larkspire: script " + player->file() + ": failed at frame " +
                                              std::to_string(player->frame()) + " with no reason recorded"
                                        : player->error())
            << "\n";
        status = 3;
    }
    if (autoplay && autoplay->failed()) {
        err << autoplay->error() << "\n";
        status = 1;
    }
    if (autoplay && autoplay->running())
        out << "autoplay: stopped by --frames " << frames << " after " << autoplay->shots().size()
            << " shots\n";
    if (autoplay && !autoplay->failed())
        out << "autoplay: " << frame << " frames (" << FloatToText(static_cast<float>(scene.time().time))
            << " s of game time) in " << FloatToText(std::round(cpu * 100.0f) / 100.0f) << " s\n";
    if (window.screenshot) {
        if (frame != frames) {
            err << "larkspire: the game quit after " << frame << " frames, before the screenshot\n";
            status = status ? status : 1;
        } else if (!SaveScreenshot(*window.screenshot, width, height, frame, out, why)) {
            err << "larkspire: " << why << "\n";
            status = status ? status : 1;
        }
    }

    // 6. Quit as the application would: the components save in OnQuit; a write the
    // store could not make is tried once more, and its failure is the run's.
    session.Quit();
    if (store.Flush()) {
        out << "saved state: settings saved at quit in " << store.FilePath().string() << "\n";
    } else {
        err << "larkspire: the settings could not be written to " << store.FilePath().string()
            << " (see the log above for why)\n";
        status = status ? status : 1;
    }
    return status;
}

} // namespace app
