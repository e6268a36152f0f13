// The one UTC stamp of the backends: basic ISO 8601 to the second, always UTC, whatever
// the machine's time zone says.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/utc_stamp.h"

namespace {

struct StampCase {
    std::time_t at;
    const char* want;
};

TEST(UtcStamp, GivenTimesInBasicIsoForm) {
    const StampCase cases[] = {
        {0, "19700101T000000Z"},
        {951782400, "20000229T000000Z"}, // a leap day of a century's leap year
        {1700000000, "20231114T221320Z"},
        {1798761599, "20261231T235959Z"}, // the last second of a year
        {4102444800, "21000101T000000Z"}, // past 2038: 64-bit time
    };
    for (const StampCase& c : cases)
        EXPECT_EQ(platform::UtcStamp(c.at), c.want) << c.at;
}

TEST(UtcStamp, IgnoresTheLocalTimeZone) {
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    setenv("TZ", "Pacific/Kiritimati", 1); // UTC+14: a local stamp would show the next day
    tzset();
    EXPECT_EQ(platform::UtcStamp(1700000000), "20231114T221320Z");
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(UtcStamp, NowLiesBetweenTheStampsOfTheSecondsAroundIt) {
    const std::time_t before = std::time(nullptr);
    const std::string now = platform::UtcStamp();
    const std::time_t after = std::time(nullptr);
    EXPECT_GE(now, platform::UtcStamp(before)); // the form sorts as time does
    EXPECT_LE(now, platform::UtcStamp(after));
}

} // namespace
