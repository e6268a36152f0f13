// The one UTC time stamp of the platform backends: "20261226T031500Z" (basic ISO 8601,
// to the second), used in the names of saves moved aside and in stored records.
//
//   std::string stamp = platform::UtcStamp();      // now
//   platform::UtcStamp(0) == "19700101T000000Z";  // a given time, for tests
#pragma once

#include <ctime>
#include <string>

namespace platform {

std::string UtcStamp();
std::string UtcStamp(std::time_t at);

} // namespace platform
