// The headless run end to end: it runs the frames it is asked for, quits through the
// components, repeats itself for a seed, leaves the settings saved in its folder, and
// refuses a save folder it cannot use.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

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
    ASSERT_EQ(app::RunHeadless(o, out, err), 0) << err.str();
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
    app::RunHeadless(o, again, err);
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
    ASSERT_EQ(app::RunHeadless(o, out, err), 0) << err.str();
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
    ASSERT_EQ(app::RunHeadless(o, out, err), 0) << err.str();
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
    EXPECT_EQ(app::RunHeadless(o, out, err), 1);
    EXPECT_NE(err.str().find("larkspire: cannot create the folder"), std::string::npos) << err.str();
    std::filesystem::remove(file);
}

} // namespace
