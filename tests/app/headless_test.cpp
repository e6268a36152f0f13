// The headless run end to end: it runs the frames it is asked for, quits through the
// components, repeats itself for a seed, leaves the settings saved in its folder, and
// refuses a save folder it cannot use; with a screenshot it draws the game offscreen with
// no display and keeps the last frame as a PNG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include <stb/stb_image.h>

#include "app/headless.h"
#include "engine/log.h"
#include "platform/desktop_save_store.h"

namespace {

std::filesystem::path TempFolder(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() /
               ("larkspire-test-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    return dir;
}

TEST(HeadlessRunTest, RunsTheFramesAndQuitsThroughTheComponents) {
    app::Options o;
    o.headless = true;
    o.frames = 120;
    o.seed = 11;
    const auto dir = TempFolder("run");
    o.saveDir = dir.string();
    std::ostringstream out, err;
    ASSERT_EQ(app::RunHeadless(o, {}, out, err), 0) << err.str();
    const std::string text = out.str();
    EXPECT_NE(text.find("seed 11, 120 frames"), std::string::npos) << text;
    EXPECT_NE(text.find("table: 6 cushions, 12 jaws, 6 pockets"), std::string::npos) << text;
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
    const auto dir = TempFolder("settings");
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
    const auto file = TempFolder("file");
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
    const auto dir = TempFolder("shot");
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

} // namespace
