// GameMode: the mode a game is played in, as the game controller holds it in
// CurrentGameMode. It is a layer of its own under the game's folders, so the settings,
// the player controller and the rating store take the mode without including the
// flow that sets it.
//
//   settings->LoadAimAssitAndMute(Veltrane::Snooker::GameMode::Rating);
#pragma once

#include <cstdint>

namespace Veltrane::Snooker {

// The values are the mode selector's indexes, so they never change.
enum class GameMode : std::int32_t {
    Normal = 0,
    Cheat = 1,  // a button snaps the aim onto the potting aim
    Rating = 2, // 20 balls, default placement, each game rated
    // Not on the selector: the home screen's Daily button. The day's 20 attempts from
    // a seed of the UTC date, graded as Normal, the best share kept per date.
    Daily = 3,
};

} // namespace Veltrane::Snooker
