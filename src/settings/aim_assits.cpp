// Names of the aim assists (see aim_assits.h).
#include "settings/aim_assits.h"

namespace Veltrane::Snooker {

// Maps each enumerator to a string literal, so the returned view never dangles; a stored integer
// outside the six matches no case and reaches the last return.
std::string_view AimAssitsName(AimAssits a) {
    switch (a) {
    case AimAssits::Null:
        return "Null";
    case AimAssits::TableGrid:
        return "TableGrid";
    case AimAssits::PotAssit:
        return "PotAssit";
    case AimAssits::AimAssit:
        return "AimAssit";
    case AimAssits::GhostBall:
        return "GhostBall";
    case AimAssits::GhostPot:
        return "GhostPot";
    }
    return "Unknown";
}

} // namespace Veltrane::Snooker
