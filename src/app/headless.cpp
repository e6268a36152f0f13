// Headless run: the table, the aim view and the player settings on the save file of the
// chosen folder, an attempt set up from the seeded generator, the measures of the aim
// that pots it, then frames until the limit and a proper quit, which leaves the
// settings saved in the folder. With a screenshot, the window's game drawn offscreen.
#include "app/headless.h"

#include <chrono>
#include <random>
#include <string>

#include "app/game_session.h"
#include "engine/text.h"
#include "platform/desktop_save_store.h"
#include "platform/game_services.h"
#include "platform/notifications.h"
#include "platform/os_services.h"
#include "platform/paths.h"
#include "render/gl_renderer.h"
#include "render/offscreen_gl.h"
#include "scene/rating_data.h"
#include "scene/scenarios.h"
#include "scene/settings_data.h"
#include "scene/table_layout.h"
#include "scene/table_scene.h"
#include "scene/view_data.h"
#include "simulation/snooker_math.h"

namespace app {
namespace {

using engine::FloatToText;
using engine::Vector2;
using Veltrane::Snooker::Physic::SnookerMath;

std::string Text(Vector2 v) {
    return "(" + FloatToText(v.x) + ", " + FloatToText(v.y) + ")";
}

// Counts what the frame loop did and speaks when the application quits, which is how
// a headless run shows that the quit notification reaches the components.
class RunReporter : public engine::Component {
public:
    explicit RunReporter(std::ostream& out) : m_Out(out) {}
    void OnFrame() override {
        ++frames;
        const auto& t = scene().time();
        // One line per second of game time, so a long run stays readable.
        if (frames % 60 == 0 && frames <= 600)
            m_Out << "frame " << frames << ": game time " << FloatToText(static_cast<float>(t.time)) << " s, "
                  << ticks << " fixed ticks\n";
    }
    void OnFixedTick() override { ++ticks; }
    void OnQuit() override {
        m_Out << "quit: the application quits after " << frames << " frames and " << ticks
              << " fixed ticks; components notified\n";
    }
    long frames = 0;
    long ticks = 0;

private:
    std::ostream& m_Out;
};

std::uint32_t SeedOf(const Options& options) {
    return options.seed
               ? *options.seed
               : static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

// The window's game on a fixed step, its last frame drawn offscreen and kept as a PNG.
int RunHeadlessScreenshot(const Options& options, const WindowOptions& window, std::ostream& out,
                          std::ostream& err) {
    if (!options.frames) {
        err << "larkspire: --screenshot needs --frames N to know which frame to keep\n";
        return 2;
    }
    const auto folder = platform::ResolveDataFolder(options.saveDir);
    std::string why;
    if (!platform::EnsureFolder(folder, why)) {
        err << "larkspire: " << why << "\n";
        return 1;
    }
    render::OffscreenGl gl;
    if (!gl.Open(window.width, window.height, why)) {
        err << "larkspire: no headless screenshot: " << why << "\n";
        return 1;
    }
    render::GlRenderer renderer;
    if (!renderer.Init(why)) {
        err << "larkspire: no headless screenshot: " << why << "\n";
        return 1;
    }
    renderer.InstallTextMeasure(); // before the scene lays out its texts

    Options seeded = options;
    seeded.seed = SeedOf(options);
    const long frames = *options.frames;
    // The backends outlive the session. Nobody is there to quit from a menu or to be
    // reminded, so the headless backends stand in for the OS and the notifications.
    platform::DesktopSaveStore store(folder);
    platform::LocalGameServices services(store, {scenes::RatingUIData::kLeaderboard});
    platform::HeadlessOsServices os;
    platform::HeadlessNotifications notes;
    GameSession session(seeded, {store, services, os, notes});
    engine::Scene& scene = session.scene();
    scene.CreateObject("RunReporter")->AddComponent<RunReporter>(out);
    // Only the kept frame is drawn: llvmpipe takes milliseconds a frame.
    bool drawing = false;
    scene.AddPhaseHook(engine::FramePhase::Render, [&] {
        if (!drawing) return;
        gl.Bind();
        renderer.Render(scene, gl.width(), gl.height());
    });

    out << "Larkspire headless run: seed " << *seeded.seed << ", " << frames << " frames of "
        << FloatToText(options.frameSeconds) << " s, the last drawn offscreen at " << gl.width() << " x "
        << gl.height() << "\n";
    out << "saved state folder: " << folder.string() << "\n";
    session.Fit(gl.width(), gl.height());
    session.Start();
    if (window.view == WindowOptions::View::Aim) session.FlyToAim();
    int status = 0;
    long frame = 0;
    while (frame < frames && !session.quitRequested()) {
        drawing = frame + 1 == frames;
        session.Frame(options.frameSeconds);
        ++frame;
    }
    if (frame != frames) {
        err << "larkspire: the game quit after " << frame << " frames, before the screenshot\n";
        status = 1;
    } else if (!SaveScreenshot(*window.screenshot, gl.width(), gl.height(), frame, out, why)) {
        err << "larkspire: " << why << "\n";
        status = 1;
    }
    session.Quit();
    if (store.Flush()) {
        out << "saved state: settings saved at quit in " << store.FilePath().string() << "\n";
    } else {
        err << "larkspire: the settings could not be written to " << store.FilePath().string() << "\n";
        if (status == 0) status = 1;
    }
    return status;
}

} // namespace

int RunHeadless(const Options& options, const WindowOptions& window, std::ostream& out, std::ostream& err) {
    if (window.screenshot) return RunHeadlessScreenshot(options, window, out, err);
    return RunHeadless(options, out, err);
}

int RunHeadless(const Options& options, std::ostream& out, std::ostream& err) {
    const auto folder = platform::ResolveDataFolder(options.saveDir);
    std::string why;
    if (!platform::EnsureFolder(folder, why)) {
        err << "larkspire: " << why << "\n";
        return 1;
    }

    const std::uint32_t seed = SeedOf(options);
    const long frames = options.frames.value_or(600);

    // Declared before the scene: the settings save into it until the scene is gone.
    platform::DesktopSaveStore store(folder);
    engine::Scene scene;
    scene.random().Seed(seed);
    scenes::ShotTable shotTable = scenes::BuildShotTable(scene);
    const scenes::TableScene& table = shotTable.table;
    scenes::ViewScene view = scenes::BuildView(scene, table, shotTable.engine, shotTable.aim.get());
    shotTable.engine->ObjectPositionController = view.aimView;
    scenes::SettingsScene settings = scenes::BuildSettings(scene, view, store);
    (void)settings;
    auto* reporter = scene.CreateObject("RunReporter")->AddComponent<RunReporter>(out);
    (void)reporter;

    out << "Larkspire headless run: seed " << seed << ", " << frames << " frames of "
        << FloatToText(options.frameSeconds) << " s\n";
    out << "saved state folder: " << folder.string() << "\n";
    out << "table: " << table.cushions.size() << " cushions, " << table.jaws.size() << " jaws, "
        << table.pockets.size() << " pockets on a " << FloatToText(2 * scenes::TableLayout::kHalfLength)
        << " x " << FloatToText(2 * scenes::TableLayout::kHalfWidth) << " cm bed\n";

    // An attempt: a colour on its spot, a pocket, and the cue ball somewhere it can be
    // potted from. The real spawner comes with the shot simulation; this shows the
    // measures on a geometric pot.
    auto& rng = scene.random();
    const auto spots = scenes::TableLayout::ColourSpots();
    const int colour = rng.Range(0, static_cast<int>(spots.size()));
    auto* objectBall = table.colourBalls[colour];
    objectBall->gameObject().SetActive(true);
    const auto* pocket = table.pockets[rng.Range(0, static_cast<int>(table.pockets.size()))];
    const Vector2 ob = spots[colour].position;
    const float r2 = objectBall->Radius() + table.whiteBall->Radius();
    const Vector2 toPocket = (pocket->CircleCenter - ob).Normalized();
    const Vector2 ghost = ob - toPocket * r2;
    Vector2 white;
    for (int tries = 0;; ++tries) {
        white = {rng.Range(-170.4f, 170.4f), rng.Range(-81.5f, 81.5f)};
        const Vector2 toGhost = (ghost - white).Normalized();
        // Keep cuts under 60 degrees and the cue ball clear of the object ball.
        if ((Vector2::Dot(toGhost, toPocket) > 0.5f && (ob - white).Magnitude() > 3 * r2) || tries > 1000)
            break;
    }
    table.whiteBall->Ballstat.Position = white;
    table.whiteBall->transform().SetPosition({white.x, 0.0f, white.y});
    const float aim = SnookerMath::AngleVectorToFloat((ghost - white).Normalized());
    Vector2 contact;
    const float cut = SnookerMath::PottingAngle(white, ob, r2, aim, contact);
    out << "attempt: " << spots[colour].colour << " on its spot " << Text(ob) << " into "
        << pocket->gameObject().name() << ", cue ball at " << Text(white) << "\n";
    out << "potting aim " << FloatToText(SnookerMath::RoundTo2DP(aim)) << " deg: cut angle "
        << FloatToText(SnookerMath::RoundTo2DP(cut)) << " deg, ball percentage "
        << FloatToText(SnookerMath::RoundTo2DP(SnookerMath::BallPercentage(cut) * 100.0f))
        << " %, contact at " << Text(contact) << "\n";

    scene.Start();
    for (long i = 0; i < frames && !scene.quitRequested(); ++i)
        scene.Frame(options.frameSeconds);
    scene.Quit();
    // The settings saved at quit; a refused write was logged and is retried once more.
    if (store.Flush())
        out << "saved state: settings saved at quit in " << store.FilePath().string() << "\n";
    else
        err << "larkspire: the settings could not be written to " << store.FilePath().string() << "\n";
    return 0;
}

} // namespace app
