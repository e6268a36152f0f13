// MaximumBallNumber: the length of a game, as the home screen's length selector picks
// it, and the name each length has in the stored best-share keys. Below both the
// settings (which check those keys) and the flow (which writes them).
//
//   std::string key = "BlackDefault" + std::string(MaximumBallNumberName(MaximumBallNumber::Twenty));
#pragma once

#include <cstdint>
#include <string_view>

namespace Veltrane::Snooker {

// The values are the length selector's indexes. The value names are part of stored
// keys, "Thrity" included.
enum class MaximumBallNumber : std::int32_t { Twenty = 0, Thrity = 1, Fifty = 2, Hundred = 3 };

// The length's part of a best-share key; empty for a value outside the four.
constexpr std::string_view MaximumBallNumberName(MaximumBallNumber n) {
    switch (n) {
    case MaximumBallNumber::Twenty:
        return "Twenty";
    case MaximumBallNumber::Thrity:
        return "Thrity"; // spelled so in every stored key
    case MaximumBallNumber::Fifty:
        return "Fifty";
    case MaximumBallNumber::Hundred:
        return "Hundred";
    }
    return {};
}

} // namespace Veltrane::Snooker
