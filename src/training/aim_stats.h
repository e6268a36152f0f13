// The player's aim over the shot log: its spread σ, its bias (thick or thin) by cut side,
// cut band and distance band, the largest biases in words, and the points of the two
// plots the Progress screen draws. Plain functions over the log's records.
//
//   auto shots = Training::LastShots(log, 200);          // the newest 200 (or fewer)
//   Training::Spread s = Training::SpreadOf(shots);      // s.Sigma: degrees, s.Count
//   Training::BiasTable t = Training::BiasOf(Training::LastShots(log, log.Size()));
//   for (const std::string& line : Training::BiasSentences(t)) ...
//
// The error of a shot is its played aim minus its potting aim (ShotRecord::AimError); σ is
// its root mean square, so it falls as the player improves whatever the settings. The
// bias is the mean of the same error read as thick (+) or thin (−), ShotRecord::Thickness.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "training/shot_log.h"

namespace Veltrane::Snooker::Training {

// A band with fewer shots than this shows "fewer than 10 shots" instead of a figure.
inline constexpr int kBiasMinimumShots = 10;

// The newest n records of the log, oldest first (all of them when it holds fewer).
std::vector<const ShotRecord*> LastShots(const ShotLog& log, std::size_t n);

struct Spread {
    int Count = 0;
    float Sigma = 0.0f; // degrees; 0 with no shots
};
Spread SpreadOf(const std::vector<const ShotRecord*>& shots);

// Cut side: where the object ball goes, seen from behind the cue ball. A positive cut
// (contact right of the object ball) sends it to the left. A cut of exactly 0 has no side.
enum class CutSide { Left = 0, Right = 1 };
inline constexpr int kCutBandCount = 5;      // 0–15°, 15–30°, 30–45°, 45–60°, over 60°
inline constexpr int kDistanceBandCount = 4; // under 40 cm, 40–80, 80–120, over 120 cm

int CutBandOf(float cut);               // of |cut|
int DistanceBandOf(float distance);     // table units (centimetres)
const char* CutSideName(CutSide side);  // "left-hand", "right-hand"
std::string CutBandName(int band);      // "0–15°", …, "over 60°"
std::string DistanceBandName(int band); // "under 40 cm", …, "over 120 cm"

struct Bias {
    int Count = 0;
    float Mean = 0.0f; // degrees, thick positive; 0 with no shots
    bool Enough() const { return Count >= kBiasMinimumShots; }
};

struct BiasTable {
    std::array<Bias, 2> Side{};
    std::array<Bias, kCutBandCount> CutBand{};
    std::array<Bias, kDistanceBandCount> DistanceBand{};
    // Side by cut band: where the sentences come from.
    std::array<std::array<Bias, kCutBandCount>, 2> SideCut{};
};
BiasTable BiasOf(const std::vector<const ShotRecord*>& shots);

// "0.40° thick (37 shots)", "0.12° thin (12 shots)", "fewer than 10 shots (4)".
std::string BiasWords(const Bias& bias);
// The one or two largest biases of side by cut band, largest first, among cells with at
// least kBiasMinimumShots shots and a mean that shows at two decimals:
// "On right-hand cuts of 30–45° you hit 0.40° thick on average, 37 shots". Empty when none.
std::vector<std::string> BiasSentences(const BiasTable& table);

// One dot of the error plot: x the cut's size in degrees (0..90), y the thickness.
struct ErrorPoint {
    float Cut = 0.0f;
    float Thickness = 0.0f;
};
std::vector<ErrorPoint> ErrorPoints(const std::vector<const ShotRecord*>& shots);

// σ of each UTC day that has shots, oldest first.
struct DaySpread {
    std::string Date; // "YYYY-MM-DD"
    Training::Spread Sigma;
};
std::vector<DaySpread> SpreadPerDay(const std::vector<const ShotRecord*>& shots);

} // namespace Veltrane::Snooker::Training
