// Readouts: the texts the player reads during and after a game, as pure functions of
// the numbers, so the player controller and the tests format them the same way.
//
//   label->text = Readouts::LiveAngle(live.CurrentAimAnglePlayer);          // "-3.25°"
//   label->text = Readouts::CheatAngle(live.RealAimAnglePlayer, useCheat);  // "(1.5°)" or ""
//   pop->ValueText->text = Readouts::PopupPercentage(record.BallDifference); // "±1.5%"
//   title->text = Readouts::ResultTitle(20, BallSpawner::SpawnMode::Black); // "20 Black"
//   pop->ValueText->text = Readouts::WindowWidth(window);                    // "window 0.42°"
//   pop->ValueText->text = Readouts::WindowFallWords(fall);                  // "0.35° thick"
//
// A figure is rounded to two decimals (halves to even) and written in its shortest
// form by engine::FloatToText: 12.5, 75 and -3.25, never 75.00. Counters are plain
// decimal integers.
#pragma once

#include <cstdint>
#include <string>

#include "setup/ball_spawner.h"
#include "training/potting_window.h"

namespace Veltrane::Snooker::Readouts {

// v rounded to two decimals, as text.
std::string Figure(float v);

// ---- Live texts, every frame while aiming ----
// An angle in degrees: "12.5°".
std::string LiveAngle(float degrees);
// A signed ball fraction (1 = full ball) as a percentage: "50%".
std::string LivePercentage(float fraction);
// The potting aim's reading, shown in the cheat mode only: "(12.5°)", else "".
std::string CheatAngle(float degrees, bool cheat);
std::string CheatPercentage(float fraction, bool cheat);

// ---- Pop-ups at the strike ----
// The ball difference, already rounded to two decimals: "±1.5%".
std::string PopupPercentage(float roundedDifference);
// An angle difference (not yet rounded): "±0.12°".
std::string PopupAngle(float difference);

// ---- The potting window, beside the pop-ups ----
// "window 0.42°": the width of the window.
std::string WindowWidth(const Training::PottingWindow& window);
// "0.35° thick", "0.12° thin" or "inside the window".
std::string WindowFallWords(const Training::WindowFall& fall);

// ---- Counters and result ----
std::string Counter(std::int32_t count);
// "20 Black", "100 Color".
std::string ResultTitle(std::int32_t balls, BallSpawner::SpawnMode mode);
// The averages arrive already rounded: "±0.22°", "±1.5%".
std::string ResultAngle(float average);
std::string ResultPercentage(float average);
// The share of Good shots: "75%".
std::string GoodShare(float percentage);

} // namespace Veltrane::Snooker::Readouts
