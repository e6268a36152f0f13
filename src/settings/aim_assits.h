// AimAssits: the aiming aid in force (none, table grid, pot line, aim line, ghost ball,
// ghost ball with pot line). Saved under "AimAssit" as its integer value, so the
// values never change.
//
//   if (IsAimAssits(stored)) settings->SetCurrentAimAssit(stored);
//   engine::Debug::Log(AimAssitsName(settings->CurrentAimAssits));   // "GhostBall"
#pragma once

#include <cstdint>
#include <string_view>

namespace Veltrane::Snooker {

enum class AimAssits : std::int32_t {
    Null = 0,
    TableGrid = 1,
    PotAssit = 2,
    AimAssit = 3,
    GhostBall = 4,
    GhostPot = 5,
};

// True for the six named values; a stored integer can hold anything.
constexpr bool IsAimAssits(AimAssits a) {
    const auto v = static_cast<std::int32_t>(a);
    return v >= static_cast<std::int32_t>(AimAssits::Null) &&
           v <= static_cast<std::int32_t>(AimAssits::GhostPot);
}

// The value's name as written above; "Unknown" for any other value.
std::string_view AimAssitsName(AimAssits a);

} // namespace Veltrane::Snooker
