// The UTC time stamp (see utc_stamp.h).
#include "platform/utc_stamp.h"

namespace platform {

std::string UtcStamp(std::time_t at) {
    std::tm tm{};
    gmtime_r(&at, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

std::string UtcStamp() {
    return UtcStamp(std::time(nullptr));
}

} // namespace platform
