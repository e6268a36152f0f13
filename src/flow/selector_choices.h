// The home screen's selector choices: each choice's label beside the value it picks,
// in the selector's index order. The selectors' labels and the game controller's
// index-to-value mapping both read these tables, so they cannot drift apart.
//
//   kBallTypeChoices[i].label      // "Straight" for i = 0: what the selector shows
//   kBallTypeChoices[i].condition  // StraightBall: what the controller plays
#pragma once

#include <array>
#include <cstdint>

#include "modes/game_mode.h"
#include "setup/ball_spawner.h"

namespace Veltrane::Snooker {

struct BallPositionChoice {
    const char* label;
    BallSpawner::SpawnMode mode;
};
inline constexpr std::array<BallPositionChoice, 8> kBallPositionChoices{{
    {.label = "Black", .mode = BallSpawner::SpawnMode::Black},
    {.label = "Pink", .mode = BallSpawner::SpawnMode::Pink},
    {.label = "Blue", .mode = BallSpawner::SpawnMode::Blue},
    {.label = "Brown", .mode = BallSpawner::SpawnMode::Brown},
    {.label = "Green", .mode = BallSpawner::SpawnMode::Green},
    {.label = "Yellow", .mode = BallSpawner::SpawnMode::Yellow},
    {.label = "Any colour", .mode = BallSpawner::SpawnMode::Color},
    {.label = "Red", .mode = BallSpawner::SpawnMode::Red},
}};

struct BallTypeChoice {
    const char* label;
    BallSpawner::SpawnConditionEnum condition;
};
// "Straight" comes first, so the first two indexes are crossed against the enumeration.
inline constexpr std::array<BallTypeChoice, 6> kBallTypeChoices{{
    {.label = "Straight", .condition = BallSpawner::SpawnConditionEnum::StraightBall},
    {.label = "Default", .condition = BallSpawner::SpawnConditionEnum::Default},
    {.label = "Medium angle", .condition = BallSpawner::SpawnConditionEnum::MediumAngle},
    {.label = "Wide angle", .condition = BallSpawner::SpawnConditionEnum::WideAngle},
    {.label = "Short range", .condition = BallSpawner::SpawnConditionEnum::ShortRange},
    {.label = "Long range", .condition = BallSpawner::SpawnConditionEnum::LongRange},
}};

// The game's length; the index is the controller's MaximumBallNumber value.
struct LengthChoice {
    const char* label;
    std::int32_t balls;
};
inline constexpr std::array<LengthChoice, 4> kLengthChoices{{
    {.label = "20", .balls = 20},
    {.label = "30", .balls = 30},
    {.label = "50", .balls = 50},
    {.label = "100", .balls = 100},
}};

struct ModeChoice {
    const char* label;
    GameMode mode;
};
inline constexpr std::array<ModeChoice, 3> kModeChoices{{
    {.label = "Normal", .mode = GameMode::Normal},
    {.label = "Cheat", .mode = GameMode::Cheat},
    {.label = "Rating", .mode = GameMode::Rating},
}};

} // namespace Veltrane::Snooker
