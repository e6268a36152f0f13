// The daily challenge's attempts: the setting it is played in and the 20 attempts the
// game's spawner places on the full-size table from the day's seed. The lab prints them,
// larkspire-hashes prints them on every build for the determinism check, and the tests
// compare them with a played Daily game.
//
//   auto attempts = scenes::DailyAttempts(*Training::DaysOfDate("2026-12-26"));
//   std::cout << scenes::DailyAttemptLine(attempts[0]);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math.h"
#include "flow/game_controller.h"
#include "setup/ball_spawner.h"

namespace scenes {

struct DailyData {
    static constexpr auto kTarget = Veltrane::Snooker::GameController::kDailyTarget;
    static constexpr auto kCondition = Veltrane::Snooker::GameController::kDailyCondition;
};

struct DailyAttempt {
    int index = 0;
    std::string objectBall;
    std::string pocket;
    engine::Vector2 cueAt{};
    engine::Vector2 objectAt{};
    engine::Vector2 potDirection{}; // the cue ball's unit direction that pots
};

// Seeds a fresh table's generator with the day's seed and places the attempts one after
// another, as a Daily game does.
std::vector<DailyAttempt> DailyAttempts(std::int32_t days);

// "3 Red3 TopLeftPocket cue -41.2 12.5 object 60.1 -33 pot 0.31 0.95": every figure the
// shortest text of its float, so two builds' lines are equal exactly when the floats are.
std::string DailyAttemptLine(const DailyAttempt& a);

} // namespace scenes
