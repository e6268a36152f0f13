// The headless run end to end: it runs the frames it is asked for, quits through the
// components, repeats itself for a seed, and refuses a save folder it cannot use.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/headless.h"

namespace {

std::filesystem::path TempFolder(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("larkspire-test-" + name + "-" + std::to_string(::getpid()));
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
    EXPECT_NE(text.find("quit: the application quits after 120 frames and 100 fixed ticks"), std::string::npos)
        << text;
    EXPECT_TRUE(std::filesystem::is_directory(dir)) << "the save folder is made";

    // The same seed sets up the same attempt.
    std::ostringstream again;
    app::RunHeadless(o, again, err);
    EXPECT_EQ(again.str(), text);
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
