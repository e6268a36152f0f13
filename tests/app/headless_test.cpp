// The headless run end to end: it runs the frames it is asked for, quits through the
// components, repeats itself for a seed, leaves the settings saved in its folder, and
// refuses a save folder it cannot use; with a screenshot it draws the game offscreen with
// no display and keeps the last frame as a PNG. The auto-player plays whole games through
// the screen's controls; the exit code says whether the run did what was asked.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include <stb/stb_image.h>

#include "app/headless.h"
#include "engine/log.h"
#include "platform/desktop_save_store.h"
#include "support/temp_folder.h"

namespace {

TEST(HeadlessRunTest, RunsTheFramesAndQuitsThroughTheComponents) {
    app::Options o;
    o.headless = true;
    o.frames = 120;
    o.seed = 11;
    const larktest::TempFolder folder({.tag = "run"});
    const auto dir = folder / "saves";
    o.saveDir = dir.string();
    std::ostringstream out, err;
    ASSERT_EQ(app::RunHeadless(o, {}, out, err), 0) << err.str();
    const std::string text = out.str();
    EXPECT_NE(text.find("seed 11, 120 frames"), std::string::npos) << text;
    // 120 frames of 1/60 s are two seconds of game time: 100 ticks of 0.02 s.
    EXPECT_NE(text.find("quit: the application quits after 120 frames and 100 fixed ticks"),
              std::string::npos)
        << text;
    EXPECT_TRUE(std::filesystem::is_directory(dir)) << "the save folder is made";

    // The same seed sets up the same attempt.
    std::ostringstream again;
    app::RunHeadless(o, {}, again, err);
    EXPECT_EQ(again.str(), text);
    std::filesystem::remove_all(dir);
}

TEST(HeadlessRunTest, TheQuitLeavesTheSettingsInTheSaveFile) {
    engine::LogCapture quiet;
    app::Options o;
    o.headless = true;
    o.frames = 30;
    o.seed = 5;
    const larktest::TempFolder folder({.tag = "settings"});
    const auto dir = folder / "saves";
    o.saveDir = dir.string();
    std::ostringstream out, err;
    ASSERT_EQ(app::RunHeadless(o, {}, out, err), 0) << err.str();
    const auto file = dir / platform::DesktopSaveStore::kFileName;
    ASSERT_TRUE(std::filesystem::is_regular_file(file)) << out.str();
    EXPECT_NE(out.str().find("saved state: settings saved at quit in " + file.string()), std::string::npos)
        << out.str();
    {
        platform::DesktopSaveStore store(dir);
        ASSERT_EQ(store.LoadedFrom(), platform::DesktopSaveStore::Source::SaveFile);
        for (const char* key : {"AimAssit", "OpenCameraSettings", "OpenStat", "Mute", "CameraSave"})
            EXPECT_TRUE(store.KeyExists(key)) << key;
        EXPECT_TRUE(store.Find("AimAssit")->AsInt());
        EXPECT_TRUE(store.Find("Mute")->AsBool());
        EXPECT_TRUE(store.Find("CameraSave")->AsRecord());
        // The player's own settings from an earlier game.
        platform::SaveValue camera = platform::SaveValue::MakeRecord();
        camera.Set("DeltaAimAngleValue", 0.25f);
        camera.Set("DeltaAimFoucsValue", 0.75f);
        camera.Set("AimHeightValue", 1.0f);
        camera.Set("ZoomValue", 0.5f);
        ASSERT_TRUE(store.Put("CameraSave", camera));
        ASSERT_TRUE(store.Save("AimAssit", 4));
        ASSERT_TRUE(store.Save("Mute", true));
        ASSERT_TRUE(store.Save("OpenStat", true));
    }
    // A run that plays no game restores them and saves them back unchanged.
    ASSERT_EQ(app::RunHeadless(o, {}, out, err), 0) << err.str();
    platform::DesktopSaveStore store(dir);
    EXPECT_EQ(*store.Find("CameraSave")->Get<float>("DeltaAimAngleValue"), 0.25f);
    EXPECT_EQ(*store.Find("CameraSave")->Get<float>("DeltaAimFoucsValue"), 0.75f);
    EXPECT_EQ(*store.Find("CameraSave")->Get<float>("AimHeightValue"), 1.0f);
    EXPECT_EQ(*store.Find("CameraSave")->Get<float>("ZoomValue"), 0.5f);
    EXPECT_EQ(store.Load<int>("AimAssit"), 4);
    EXPECT_EQ(store.Load<bool>("Mute"), true);
    EXPECT_EQ(store.Load<bool>("OpenStat"), true);
    std::filesystem::remove_all(dir);
}

TEST(HeadlessRunTest, ASaveFolderThatIsAFileIsRefused) {
    const larktest::TempFolder folder({.tag = "file"});
    const auto file = folder / "saves";
    std::ofstream(file) << "not a folder";
    app::Options o;
    o.frames = 1;
    o.saveDir = file.string();
    std::ostringstream out, err;
    EXPECT_EQ(app::RunHeadless(o, {}, out, err), 1);
    EXPECT_NE(err.str().find("larkspire: cannot create the folder"), std::string::npos) << err.str();
    std::filesystem::remove(file);
}

TEST(HeadlessRunTest, AScreenshotIsDrawnOffscreenWithNoDisplay) {
    // No X, no Wayland: the point of the offscreen context. Put back for later cases.
    std::optional<std::string> display;
    if (const char* v = std::getenv("DISPLAY")) display = v;
    unsetenv("DISPLAY");
    engine::LogCapture quiet;
    app::Options o;
    o.headless = true;
    o.frames = 30;
    o.seed = 7;
    const larktest::TempFolder folder({.tag = "shot"});
    const auto dir = folder / "saves";
    o.saveDir = dir.string();
    app::WindowOptions w;
    w.screenshot = (dir / "aim.png").string();
    w.view = app::WindowOptions::View::Aim;
    w.width = 400, w.height = 640; // a phone's shape: the size must reach the target
    std::ostringstream out, err;
    const int status = app::RunHeadless(o, w, out, err);
    if (display) setenv("DISPLAY", display->c_str(), 1);
    ASSERT_EQ(status, 0) << err.str() << out.str();
    EXPECT_NE(out.str().find("screenshot: " + *w.screenshot + " (400 x 640, frame 30)"), std::string::npos)
        << out.str();
    // Still a headless run: the settings are saved at quit.
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / platform::DesktopSaveStore::kFileName)) << out.str();

    int width = 0, height = 0, channels = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> px(
        stbi_load(w.screenshot->c_str(), &width, &height, &channels, 3), stbi_image_free);
    ASSERT_NE(px, nullptr) << "no readable PNG at " << *w.screenshot;
    ASSERT_EQ(width, 400);
    ASSERT_EQ(height, 640);
    // Behind the cue ball the cloth fills the band between the far rail and the first
    // pop-up (the tutorial's, on a first run); count green pixels there so the object
    // ball or the aim line cannot fail the case. A blank, black or room-coloured frame,
    // or one drawn at another size and cropped, has few or none.
    int green = 0, total = 0;
    for (int y = height / 4; y < height * 9 / 20; y += 4)
        for (int x = width / 4; x < width * 3 / 4; x += 4, ++total) {
            const unsigned char* p = px.get() + (static_cast<std::size_t>(y) * width + x) * 3;
            // Green well above red and blue; seen low from behind the ball the cloth is
            // dark (about 14, 41, 19), the room's near-black grey fails the ratios.
            if (p[1] > 25 && 2 * p[1] > 3 * p[0] && 2 * p[1] > 3 * p[2]) ++green;
        }
    EXPECT_GT(green, total / 2) << green << " of " << total << " sampled pixels are cloth green";
    std::filesystem::remove_all(dir);
}

TEST(HeadlessRunTest, AScreenshotNeedsTheFrameCount) {
    app::Options o;
    o.headless = true;
    app::WindowOptions w;
    w.screenshot = "never.png";
    std::ostringstream out, err;
    EXPECT_EQ(app::RunHeadless(o, w, out, err), 2);
    EXPECT_NE(err.str().find("--screenshot needs --frames N"), std::string::npos) << err.str();
    EXPECT_FALSE(std::filesystem::exists("never.png"));
}

// The shot lines and the result line of an autoplay run's output.
std::vector<std::string> ShotLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("ball ", 0) == 0 || line.rfind("result: ", 0) == 0) lines.push_back(line);
    return lines;
}

// With no aim error the auto-player's aim is the potting aim: every shot grades Good.
// In the cheat mode the Cheat button puts it there exactly, so every ball drops too; in
// the normal mode the drags alone bring it within a ten-thousandth of a degree.
TEST(HeadlessAutoplayTest, NoAimErrorGradesEveryShotGood) {
    engine::LogCapture quiet;
    struct Case {
        const char* mode;
        const char* target;
        const char* shot;
        int balls;
        bool allPotted;
    };
    const Case cases[] = {
        {"Cheat", "Color", "Default", 20, true},
        {"Normal", "Red", "LongRange", 30, false},
    };
    const larktest::TempFolder folder({.tag = "autoplay"});
    const auto dir = folder / "saves";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        app::Options o;
        o.headless = true;
        o.seed = 21;
        o.saveDir = dir.string();
        o.autoplay = {.enabled = true,
                      .aimErrorDegrees = 0.0f,
                      .balls = c.balls,
                      .mode = c.mode,
                      .target = c.target,
                      .shot = c.shot};
        std::ostringstream out, err;
        ASSERT_EQ(app::RunHeadless(o, {}, out, err), 0) << err.str() << out.str();
        const std::string text = out.str();
        EXPECT_NE(text.find(std::string("autoplay: ") + c.mode + " mode, " + std::to_string(c.balls) +
                            " balls, " + c.target + ", " + c.shot + " shot"),
                  std::string::npos)
            << "the home screen's selectors reached the setting\n"
            << text;
        const auto lines = ShotLines(text);
        ASSERT_EQ(lines.size(), static_cast<size_t>(c.balls) + 1) << text;
        for (int i = 0; i < c.balls; ++i) {
            const std::string& line = lines[static_cast<size_t>(i)];
            EXPECT_EQ(line.rfind("ball " + std::to_string(i + 1) + "/" + std::to_string(c.balls) + ": ", 0),
                      0u)
                << line;
            EXPECT_NE(line.find("; Good, "), std::string::npos) << line;
            if (c.allPotted) EXPECT_NE(line.find(", potted"), std::string::npos) << line;
        }
        const std::string result = "result: " + std::to_string(c.balls) + " " + c.target +
                                   ": good 100% (Good " + std::to_string(c.balls) + ", Ok 0, Miss 0 of " +
                                   std::to_string(c.balls) + ")";
        EXPECT_EQ(lines.back().rfind(result, 0), 0u) << lines.back();
        // It quit as the application does: the finished game is saved.
        platform::DesktopSaveStore store(dir);
        EXPECT_TRUE(store.KeyExists("FinishedAGame"));
    }
    std::filesystem::remove_all(dir);
}

// The aim error is drawn from the auto-player's own seeded generator: the same seed on
// the same saved state (here a first start, tutorial and all) plays the same game shot
// for shot, and an error of a degree misses some.
TEST(HeadlessAutoplayTest, TheSameSeedPlaysTheSameGame) {
    engine::LogCapture quiet;
    const larktest::TempFolder folder({.tag = "autoplay-seed"});
    const auto dir = folder / "saves";
    auto play = [&](std::uint32_t seed) {
        std::filesystem::remove_all(dir);
        app::Options o;
        o.headless = true;
        o.seed = seed;
        o.saveDir = dir.string();
        o.autoplay = {.enabled = true, .aimErrorDegrees = 1.0f, .mode = "Normal"};
        std::ostringstream out, err;
        EXPECT_EQ(app::RunHeadless(o, {}, out, err), 0) << err.str();
        return ShotLines(out.str());
    };
    const auto first = play(4);
    ASSERT_EQ(first.size(), 21u);
    EXPECT_EQ(play(4), first);
    EXPECT_NE(play(5), first);
    EXPECT_TRUE(std::any_of(first.begin(), first.end() - 1, [](const std::string& l) {
        return l.find("; Good, ") == std::string::npos;
    })) << "an aim error of a degree grades some shot Ok or Miss";
    std::filesystem::remove_all(dir);
}

// A run that could not save, or whose script failed or could not be read, says why and
// does not exit 0.
TEST(HeadlessRunTest, ExitCodesSayWhatWentWrong) {
    engine::LogCapture quiet;
    const larktest::TempFolder folder({.tag = "codes"});
    const auto dir = folder / "saves";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "fails.txt") << "# waits first\nwait 0.2\nexpect showing ResultPanel\n";
    std::ofstream(dir / "good.txt") << "\xEF\xBB\xBFwait 0.2\nexpect showing Start\n";
    struct Case {
        const char* script; // under dir, or an absolute path
        int code;
        std::string error; // on err
    };
    const Case cases[] = {
        {"good.txt", 0, ""},
        {"fails.txt", 3,
         "larkspire: script " + (dir / "fails.txt").string() +
             " line 3: expected ResultPanel showing; it is hidden"},
        {"/dev/zero", 2, "larkspire: script /dev/zero: is not a regular file"},
        {".", 2, "larkspire: script " + (dir / ".").string() + ": is a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        app::Options o;
        o.headless = true;
        o.saveDir = (dir / "save").string();
        o.script = c.script[0] == '/' ? std::string(c.script) : (dir / c.script).string();
        std::ostringstream out, err;
        EXPECT_EQ(app::RunHeadless(o, {}, out, err), c.code) << err.str();
        EXPECT_EQ(err.str().rfind(c.error, 0), 0u) << err.str();
    }
    std::filesystem::remove_all(dir);
}

// A save that cannot be written (here, a file size limit of a few bytes) fails the run.
TEST(HeadlessRunTest, SettingsThatCouldNotBeSavedFailTheRun) {
    engine::LogCapture quiet;
    const larktest::TempFolder folder({.tag = "nosave"});
    const auto dir = folder / "saves";
    app::Options o;
    o.headless = true;
    o.frames = 5;
    o.saveDir = dir.string();
    std::ostringstream out, err;
    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails, EFBIG
    struct rlimit tiny = before;
    tiny.rlim_cur = 8;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    const int status = app::RunHeadless(o, {}, out, err);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(status, 1) << out.str();
    EXPECT_NE(err.str().find("larkspire: the settings could not be written to " +
                             (dir / platform::DesktopSaveStore::kFileName).string()),
              std::string::npos)
        << err.str();
    std::filesystem::remove_all(dir);
}

} // namespace
