// engine::FlagReader and the strict number readers: how a command line splits into
// flags and values (both spellings, a value missing at the end, where '=' splits and
// where it must not), and which texts the numbers refuse.
#include "engine/flags.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

// What one step of the reader saw: the argument, its name, whether '=' carried the
// value, and the value when the flag asked for one.
struct Step {
    std::string argument;
    std::string name;
    // The expected steps below that leave this out rely on the false default.
    bool inlineValue = false;
    // nullopt covers both a flag that was not asked for a value and one whose value was missing;
    // an empty string counts as a value.
    std::optional<std::string> value;
    // Compares all four members, so EXPECT_EQ on two step vectors checks the count, the order and
    // each field.
    bool operator==(const Step&) const = default;
};

// Reads args, asking for a value after each flag named in `valued`.
std::vector<Step> Read(const std::vector<std::string>& args, const std::vector<std::string>& valued,
                       std::size_t first = 0) {
    engine::FlagReader flags(args, first);
    std::vector<Step> steps;
    // Next() must come before the first argument is read. It returns false at once when nothing is
    // left, as with {"place"} and first = 1.
    while (flags.Next()) {
        // Recorded before Value() is called, because Value() may use up the following argument.
        Step s{.argument = flags.Argument(),
               .name = flags.Name(),
               .inlineValue = flags.HasInlineValue(),
               .value = std::nullopt};
        // A flag not listed, such as "--headless" below, keeps nullopt and leaves the next
        // argument to be read as its own step. List each flag once, since a duplicate would call
        // Value() twice for one step.
        for (const std::string& v : valued)
            if (v == flags.Name()) s.value = flags.Value();
        steps.push_back(s);
    }
    return steps;
}

TEST(FlagReaderTest, SplitsFlagsAndValuesAsTyped) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::size_t first;
        std::vector<Step> expected;
    };
    // In the first row, Next() stops at "--seed" and Value() takes "7", so the following Next()
    // lands on "--headless": three arguments give two steps.
    const std::vector<Case> cases{
        {.what = "value as the next argument, which is used up",
         .args = {"--seed", "7", "--headless"},
         .first = 0,
         .expected = {{.argument = "--seed", .name = "--seed", .value = "7"},
                      {.argument = "--headless", .name = "--headless", .value = std::nullopt}}},
        {.what = "value after '=', the next argument left alone",
         .args = {"--seed=7", "--headless"},
         .first = 0,
         .expected = {{.argument = "--seed=7", .name = "--seed", .inlineValue = true, .value = "7"},
                      {.argument = "--headless", .name = "--headless", .value = std::nullopt}}},
        {.what = "only the first '=' splits",
         .args = {"--save-dir=a=b"},
         .first = 0,
         .expected =
             {{.argument = "--save-dir=a=b", .name = "--save-dir", .inlineValue = true, .value = "a=b"}}},
        {.what = "an empty inline value is still a value",
         .args = {"--seed="},
         .first = 0,
         .expected = {{.argument = "--seed=", .name = "--seed", .inlineValue = true, .value = ""}}},
        {.what = "a value missing at the end",
         .args = {"--headless", "--seed"},
         .first = 0,
         .expected = {{.argument = "--headless", .name = "--headless", .value = std::nullopt},
                      {.argument = "--seed", .name = "--seed", .value = std::nullopt}}},
        {.what = "a short flag or a bare word never splits",
         .args = {"-h=x", "a=b"},
         .first = 0,
         .expected = {{.argument = "-h=x", .name = "-h=x", .value = std::nullopt},
                      {.argument = "a=b", .name = "a=b", .value = std::nullopt}}},
        {.what = "a flag-looking value is taken as the value",
         .args = {"--seed", "--headless"},
         .first = 0,
         .expected = {{.argument = "--seed", .name = "--seed", .value = "--headless"}}},
        {.what = "the command word before `first` is skipped",
         .args = {"place", "--seed", "3"},
         .first = 1,
         .expected = {{.argument = "--seed", .name = "--seed", .value = "3"}}},
        {.what = "nothing to read", .args = {"place"}, .first = 1, .expected = {}},
    };
    // Only "--seed" and "--save-dir" are asked for a value. The row's description is printed on
    // failure, and EXPECT lets the remaining rows run.
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.args, {"--seed", "--save-dir"}, c.first), c.expected) << c.what;
}

TEST(FlagReaderTest, IntegersMustBeWholeAndInRange) {
    struct Case {
        const char* text;
        std::optional<long> expected;
    };
    // Both limits are inclusive: 1 and 100 pass, 0 and 101 do not. The whole text has to be the
    // number, so "5x" gives nullopt rather than the 5 at its start. The last row is too large for
    // even a 64-bit long.
    for (const Case& c : std::vector<Case>{{"1", 1},
                                           {"100", 100},
                                           {"0", std::nullopt},
                                           {"101", std::nullopt},
                                           {"", std::nullopt},
                                           {"+5", std::nullopt},
                                           {" 5", std::nullopt},
                                           {"5 ", std::nullopt},
                                           {"5x", std::nullopt},
                                           {"0x10", std::nullopt},
                                           {"99999999999999999999999", std::nullopt}})
        EXPECT_EQ(engine::ParseInteger<long>(c.text, 1, 100), c.expected) << "'" << c.text << "'";
    // An unsigned type refuses a sign rather than wrapping it to a large number.
    const auto max = std::numeric_limits<std::uint32_t>::max();
    // Wrapped to 32 bits, -1 would become 4294967295, which equals max, so the range check alone
    // would accept it.
    EXPECT_EQ(engine::ParseInteger<std::uint32_t>("-1", 0, max), std::nullopt);
    EXPECT_EQ(engine::ParseInteger<std::uint32_t>("4294967295", 0, max), max);
    // One past the largest value would wrap to 0, which is within the limits, so overflow has to
    // be refused separately from the range.
    EXPECT_EQ(engine::ParseInteger<std::uint32_t>("4294967296", 0, max), std::nullopt);
}

TEST(FlagReaderTest, FloatsMustBeFiniteAndInRange) {
    struct Case {
        const char* text;
        // Compared exactly, without a tolerance, because each accepted value in the table is
        // represented exactly as a float.
        std::optional<float> expected;
    };
    // NaN compares false with both limits, so a check written as v < min or v > max would let it
    // through. 1e40 is beyond the largest float, about 3.4e38, while 90.001 is an ordinary number
    // just above the upper limit. Exponent notation is accepted, as "1e1" shows, but trailing text
    // or a leading space refuses the whole input.
    for (const Case& c : std::vector<Case>{{"0", 0.0f},
                                           {"-90", -90.0f},
                                           {"90", 90.0f},
                                           {"0.5", 0.5f},
                                           {"1e1", 10.0f},
                                           {"90.001", std::nullopt},
                                           {"nan", std::nullopt},
                                           {"inf", std::nullopt},
                                           {"-inf", std::nullopt},
                                           {"1e40", std::nullopt},
                                           {"", std::nullopt},
                                           {"1.5deg", std::nullopt},
                                           {" 1", std::nullopt}})
        EXPECT_EQ(engine::ParseFloat(c.text, -90.0f, 90.0f), c.expected) << "'" << c.text << "'";
}

} // namespace
