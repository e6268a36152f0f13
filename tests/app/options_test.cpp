// The program's flags: good values accepted, everything else refused with a reason.
#include <gtest/gtest.h>

#include "app/options.h"
#include "app/windowed.h"

namespace {

// One call mixes both forms, a value in the next argument and a value after '='. A parser that
// lost its place after either form would misread a later flag.
TEST(OptionsTest, AcceptsEveryFlagInBothForms) {
    auto r = app::ParseOptions(
        {"--headless", "--frames", "300", "--seed=7", "--save-dir", "/tmp/x", "--script=s.txt"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.frames, 300);
    EXPECT_EQ(r.options.seed, 7u);
    EXPECT_EQ(r.options.saveDir, "/tmp/x");
    EXPECT_EQ(r.options.script, "s.txt");
    EXPECT_FALSE(r.options.help);

    // An empty list is valid input. The frame limit then stays an empty optional rather than 0, a
    // number the flag itself refuses.
    auto none = app::ParseOptions(std::vector<std::string>{});
    EXPECT_EQ(none.error, "");
    EXPECT_FALSE(none.options.frames.has_value()) << "no frame limit unless asked";
    EXPECT_TRUE(app::ParseOptions({"--help"}).options.help);
    // 4294967295 is 2^32 - 1, the largest seed accepted; the refusal table below holds the next
    // number up.
    EXPECT_EQ(app::ParseOptions({"--seed", "4294967295"}).options.seed, 4294967295u);
}

TEST(OptionsTest, RefusesBadInputWithAClearMessage) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Messages are compared whole, so rewording one means changing its row. A missing value and an
    // empty one differ: "--seed" followed by "4294967296" fails on range, "--seed=" fails on ''.
    // In "--frames -5" the dash does not make -5 a flag; it is read as the value and refused as a
    // number. The last rows hold values that are good alone but refused together: "rating" passes
    // the name check in lower case, then clashes with LongRange.
    const Case cases[] = {
        {{"--fly"}, "larkspire: unknown option '--fly' (try --help)"},
        {{"--frames"}, "larkspire: --frames needs a number (try --help)"},
        {{"--frames", "0"},
         "larkspire: --frames needs a whole number from 1 to 100000000, not '0' (try --help)"},
        {{"--frames", "12x"},
         "larkspire: --frames needs a whole number from 1 to 100000000, not '12x' (try --help)"},
        {{"--frames", "-5"},
         "larkspire: --frames needs a whole number from 1 to 100000000, not '-5' (try --help)"},
        {{"--seed", "4294967296"},
         "larkspire: --seed needs a whole number from 0 to 4294967295, not '4294967296' (try --help)"},
        {{"--seed="}, "larkspire: --seed needs a whole number from 0 to 4294967295, not '' (try --help)"},
        {{"--save-dir="}, "larkspire: --save-dir needs a folder, not an empty text (try --help)"},
        {{"--headless=yes"}, "larkspire: --headless takes no value (try --help)"},
        {{"--script"}, "larkspire: --script needs a file (try --help)"},
        {{"--script="}, "larkspire: --script needs a file, not an empty text (try --help)"},
        {{"headless"}, "larkspire: unknown option 'headless' (try --help)"},
        {{"--autoplay=1"}, "larkspire: --autoplay takes no value (try --help)"},
        {{"--autoplay", "--aim-error", "-1"},
         "larkspire: --aim-error needs degrees from 0 to 45, not '-1' (try --help)"},
        {{"--autoplay", "--aim-error", "nan"},
         "larkspire: --aim-error needs degrees from 0 to 45, not 'nan' (try --help)"},
        {{"--autoplay", "--balls", "25"},
         "larkspire: --balls needs 20, 30, 50 or 100, not '25' (try --help)"},
        {{"--autoplay", "--mode", "easy"},
         "larkspire: --mode needs one of Normal|Cheat|Rating, not 'easy' (try --help)"},
        {{"--autoplay", "--target", "Purple"},
         "larkspire: --target needs one of Black|Pink|Blue|Brown|Green|Yellow|Color|Red, not 'Purple' (try "
         "--help)"},
        {{"--autoplay", "--shot", "Masse"},
         "larkspire: --shot needs one of Default|StraightBall|MediumAngle|WideAngle|ShortRange|LongRange, "
         "not "
         "'Masse' (try --help)"},
        {{"--balls", "30"},
         "larkspire: --balls, --mode, --target and --shot choose what --autoplay plays; add --autoplay (try "
         "--help)"},
        {{"--autoplay", "--script", "s.txt"},
         "larkspire: --autoplay and --script both drive the game; choose one (try --help)"},
        {{"--autoplay", "--mode", "rating", "--shot", "LongRange"},
         "larkspire: the rating mode plays 20 balls with the Default shot; choose --mode Normal or Cheat for "
         "others (try --help)"},
    };
    for (const Case& c : cases) {
        // The trace shows just the first argument, so rows opening with --autoplay share a label
        // and their expected message tells them apart. front() also means a row may not have an
        // empty argument list.
        SCOPED_TRACE(c.args.front());
        EXPECT_EQ(app::ParseOptions(c.args).error, c.message);
    }
}

TEST(OptionsTest, AutoplayTakesItsSettingInAnyCase) {
    auto r = app::ParseOptions({"--autoplay", "--aim-error=0", "--balls", "100", "--mode", "cheat",
                                "--target", "color", "--shot", "WIDEANGLE"});
    ASSERT_EQ(r.error, "");
    const app::AutoplayOptions& a = r.options.autoplay;
    EXPECT_TRUE(a.enabled);
    // Zero is a real setting, not a sign of "unset": it must replace the 0.5 degrees that a bare
    // --autoplay gets, checked at the end.
    EXPECT_EQ(a.aimErrorDegrees, 0.0f);
    EXPECT_EQ(a.balls, 100);
    EXPECT_EQ(a.mode, "Cheat") << "names as the game spells them";
    EXPECT_EQ(a.target, "Color");
    EXPECT_EQ(a.shot, "WideAngle");
    EXPECT_EQ(app::ParseOptions({"--autoplay"}).options.autoplay.aimErrorDegrees, 0.5f);
}

// Sizes are whole numbers in range; sscanf's %d turned 4294967360 into 64.
TEST(OptionsTest, WindowSizesOutOfRangeAreRefused) {
    struct Case {
        const char* size;
        int width, height; // 0: refused
    };
    // 4294967360 is 2^32 + 64, so cut to 32 bits it would pass as 64, the smallest size allowed.
    // 64 and 8192 are the accepted ends, 63 and 8193 one step outside.
    const Case cases[] = {
        {"640x360", 640, 360}, {"64x8192", 64, 8192}, {"4294967360x4294967360", 0, 0},
        {"63x100", 0, 0},      {"8193x100", 0, 0},    {"640x", 0, 0},
        {"x360", 0, 0},        {"640x360x", 0, 0},    {"+640x360", 0, 0},
        {"640 x360", 0, 0},    {"-640x360", 0, 0},    {"99999999999999999999x100", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const app::WindowSplit s = app::SplitWindowOptions({"--size", c.size, "--seed", "3"});
        // Zero can mark a refusal because no accepted size is below 64. The remaining checks are
        // skipped, as a refused size has no window to compare.
        if (c.width == 0) {
            EXPECT_EQ(s.error, "larkspire: --size needs WIDTHxHEIGHT, each 64 to 8192 (try --help)");
            continue;
        }
        ASSERT_EQ(s.error, "");
        EXPECT_EQ(s.window.width, c.width);
        EXPECT_EQ(s.window.height, c.height);
        // --size and its value are taken out; the other arguments come back unchanged and in
        // order.
        EXPECT_EQ(s.rest, (std::vector<std::string>{"--seed", "3"}));
    }
}

} // namespace
