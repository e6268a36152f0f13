// Expected pots: with the player's aim spread σ and an attempt's potting window, the
// chance to pot it is the normal distribution's mass inside the window (errors centred on
// the potting aim); summed over a game's attempts it is the pots a player of that σ would
// expect, against which the pots made tell a lucky game from a good one.
//
//   float p = Training::PotChance(-0.05f, 0.07f, 0.5f);           // one attempt
//   Training::GamePots g = Training::ExpectedPots(records, sigma);  // "expected pots 14.2, potted 16"
#pragma once

#include <vector>

#include "training/shot_log.h"

namespace Veltrane::Snooker::Training {

// Degrees; Lower <= 0 <= Upper. A σ of 0 (or below) is a perfect aim: certain inside a
// window of any width, nothing in an empty one.
float PotChance(float Lower, float Upper, float Sigma);

struct GamePots {
    float Expected = 0.0f; // sum of the chances of the attempts with a window
    int Potted = 0;        // attempts whose object ball dropped
    int Attempts = 0;
    int WithoutWindow = 0; // attempts whose window was not found (not counted in Expected)
};
GamePots ExpectedPots(const std::vector<const ShotRecord*>& shots, float Sigma);

// "expected pots 14.2, potted 16".
std::string ExpectedPotsText(const GamePots& pots);

} // namespace Veltrane::Snooker::Training
