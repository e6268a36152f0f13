// The program's flags: good values accepted, everything else refused with a reason.
#include <gtest/gtest.h>

#include "app/options.h"

namespace {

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

    auto none = app::ParseOptions(std::vector<std::string>{});
    EXPECT_EQ(none.error, "");
    EXPECT_FALSE(none.options.frames.has_value()) << "no frame limit unless asked";
    EXPECT_TRUE(app::ParseOptions({"--help"}).options.help);
    EXPECT_EQ(app::ParseOptions({"--seed", "4294967295"}).options.seed, 4294967295u);
}

TEST(OptionsTest, RefusesBadInputWithAClearMessage) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        EXPECT_EQ(app::ParseOptions(c.args).error, c.message);
    }
}

} // namespace
