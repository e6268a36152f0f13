// The aim's spread and bias over the shot log; see aim_stats.h.
#include "training/aim_stats.h"

#include <algorithm>
#include <cmath>

#include "engine/text.h"

namespace Veltrane::Snooker::Training {
namespace {
// A hex escape runs on through any hex digits that follow it in the same literal, so the text
// after it is always joined from a separate string.
constexpr const char* kDegree = "\xC2\xB0";
constexpr const char* kDash = "\xE2\x80\x93"; // en dash

// Sums in double: 5,000 squares of small angles lose digits in a float sum.
struct Sum {
    double Total = 0.0;
    int Count = 0;
    void Add(double v) { Total += v, ++Count; }
    Bias AsBias() const {
        // With no shots the mean is set to 0 instead of dividing by zero; Count tells that apart
        // from a true mean of 0.
        return Bias{.Count = Count, .Mean = Count ? static_cast<float>(Total / Count) : 0.0f};
    }
};

// Asks the formatter itself, so the test agrees with the figure BiasWords and BiasSentences print.
// The absolute value keeps a tiny negative mean from showing as a signed zero.
bool ShowsAtTwoDecimals(float v) {
    return engine::FloatToFixed(std::fabs(v), 2) != "0.00";
}
} // namespace

// The result points at records without copying them, so use it only while those records stay in
// place.
std::vector<const ShotRecord*> LastShots(const ShotLog& log, std::size_t n) {
    const auto& all = log.Records();
    const std::size_t take = std::min(n, all.size());
    std::vector<const ShotRecord*> out;
    out.reserve(take);
    // Clamping take keeps the start inside the log: asking for 200 of 37 records starts at the
    // first.
    for (auto it = all.end() - static_cast<std::ptrdiff_t>(take); it != all.end(); ++it)
        out.push_back(&*it);
    return out;
}

// The mean is not subtracted, so a steady offset counts as spread: errors of 0.3 and 0.5 give
// sqrt(0.34 / 2), about 0.41.
Spread SpreadOf(const std::vector<const ShotRecord*>& shots) {
    double squares = 0.0;
    for (const ShotRecord* r : shots) {
        const double e = r->AimError();
        squares += e * e;
    }
    const int n = static_cast<int>(shots.size());
    return Spread{.Count = n, .Sigma = n ? static_cast<float>(std::sqrt(squares / n)) : 0.0f};
}

// A lower edge belongs to its own band: 14.9 gives 0, 15 gives 1 and -30 gives 2. The result
// indexes arrays of kCutBandCount, so changed edges must also change that count and CutBandName.
int CutBandOf(float cut) {
    const float c = std::fabs(cut);
    if (c < 15.0f) return 0;
    if (c < 30.0f) return 1;
    if (c < 45.0f) return 2;
    if (c < 60.0f) return 3;
    return 4;
}

int DistanceBandOf(float distance) {
    if (distance < 40.0f) return 0;
    if (distance < 80.0f) return 1;
    if (distance < 120.0f) return 2;
    return 3;
}

const char* CutSideName(CutSide side) {
    return side == CutSide::Left ? "left-hand" : "right-hand";
}

std::string CutBandName(int band) {
    static constexpr int kEdges[] = {0, 15, 30, 45, 60};
    // The last band has no upper edge; returning here also keeps band + 1 inside kEdges. A band
    // must not be negative.
    if (band >= kCutBandCount - 1) return std::string("over 60") + kDegree;
    return std::to_string(kEdges[band]) + kDash + std::to_string(kEdges[band + 1]) + kDegree;
}

std::string DistanceBandName(int band) {
    switch (band) {
    case 0:
        return "under 40 cm";
    case 1:
        return std::string("40") + kDash + "80 cm";
    case 2:
        return std::string("80") + kDash + "120 cm";
    default:
        return "over 120 cm";
    }
}

BiasTable BiasOf(const std::vector<const ShotRecord*>& shots) {
    std::array<Sum, 2> side{};
    std::array<Sum, kCutBandCount> cut{};
    std::array<Sum, kDistanceBandCount> distance{};
    std::array<std::array<Sum, kCutBandCount>, 2> sideCut{};
    for (const ShotRecord* r : shots) {
        const double t = r->Thickness();
        const int band = CutBandOf(r->Cut);
        // Both bands are filled before straight shots are skipped, so the CutBand counts can add
        // up to more than the Side counts.
        cut[band].Add(t);
        distance[DistanceBandOf(r->Distance)].Add(t);
        if (r->Cut == 0.0f) continue; // dead straight: no side
        // The enum's values 0 and 1 serve as indices: a cut of -20 lands in side[1] and
        // sideCut[1][1].
        const int s = static_cast<int>(r->Cut > 0.0f ? CutSide::Left : CutSide::Right);
        side[s].Add(t);
        sideCut[s][band].Add(t);
    }
    BiasTable table;
    for (int s = 0; s < 2; ++s) {
        table.Side[s] = side[s].AsBias();
        for (int b = 0; b < kCutBandCount; ++b)
            table.SideCut[s][b] = sideCut[s][b].AsBias();
    }
    for (int b = 0; b < kCutBandCount; ++b)
        table.CutBand[b] = cut[b].AsBias();
    for (int b = 0; b < kDistanceBandCount; ++b)
        table.DistanceBand[b] = distance[b].AsBias();
    return table;
}

std::string BiasWords(const Bias& bias) {
    // Tested first, so an empty bias, whose mean is 0, is not reported as having no bias.
    if (!bias.Enough()) return "fewer than 10 shots (" + std::to_string(bias.Count) + ")";
    const std::string shots = " (" + std::to_string(bias.Count) + " shots)";
    if (!ShowsAtTwoDecimals(bias.Mean)) return "no bias" + shots;
    return engine::FloatToFixed(std::fabs(bias.Mean), 2) + kDegree + (bias.Mean > 0.0f ? " thick" : " thin") +
           shots;
}

std::vector<std::string> BiasSentences(const BiasTable& table) {
    struct Cell {
        int Side, Band;
        Bias B;
    };
    std::vector<Cell> cells;
    for (int s = 0; s < 2; ++s)
        for (int b = 0; b < kCutBandCount; ++b)
            if (table.SideCut[s][b].Enough() && ShowsAtTwoDecimals(table.SideCut[s][b].Mean))
                cells.push_back({s, b, table.SideCut[s][b]});
    // Largest first; equal ones in table order, so the sentences do not flicker.
    std::stable_sort(cells.begin(), cells.end(),
                     [](const Cell& a, const Cell& b) { return std::fabs(a.B.Mean) > std::fabs(b.B.Mean); });
    std::vector<std::string> out;
    for (std::size_t i = 0; i < cells.size() && i < 2; ++i) {
        const Cell& c = cells[i];
        // Starting from a std::string makes each + join text; two bare char pointers cannot be
        // added.
        out.push_back(std::string("On ") + CutSideName(static_cast<CutSide>(c.Side)) + " cuts of " +
                      CutBandName(c.Band) + " you hit " + engine::FloatToFixed(std::fabs(c.B.Mean), 2) +
                      kDegree + (c.B.Mean > 0.0f ? " thick" : " thin") + " on average, " +
                      std::to_string(c.B.Count) + " shots");
    }
    return out;
}

std::vector<ErrorPoint> ErrorPoints(const std::vector<const ShotRecord*>& shots) {
    std::vector<ErrorPoint> out;
    out.reserve(shots.size());
    for (const ShotRecord* r : shots)
        out.push_back({.Cut = std::fabs(r->Cut), .Thickness = r->Thickness()});
    return out;
}

std::vector<DaySpread> SpreadPerDay(const std::vector<const ShotRecord*>& shots) {
    // The log is in time order, so a day's shots stand together; a clock set back makes
    // a day appear twice, and the two runs are merged.
    std::vector<DaySpread> out;
    // perDay[i] holds the shots of out[i], so the two must grow together.
    std::vector<std::vector<const ShotRecord*>> perDay;
    for (const ShotRecord* r : shots) {
        const std::string day = r->Utc.substr(0, 10);
        auto it = std::find_if(out.begin(), out.end(), [&](const DaySpread& d) { return d.Date == day; });
        if (it == out.end()) {
            out.push_back({.Date = day});
            perDay.emplace_back();
            // push_back may move the elements and invalidate the iterator, so it is taken afresh.
            it = out.end() - 1;
        }
        perDay[static_cast<std::size_t>(it - out.begin())].push_back(r);
    }
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i].Sigma = SpreadOf(perDay[i]);
    // Sorting comes after the spreads are filled in, because it reorders out alone and breaks the
    // pairing with perDay.
    std::stable_sort(out.begin(), out.end(),
                     [](const DaySpread& a, const DaySpread& b) { return a.Date < b.Date; });
    return out;
}

} // namespace Veltrane::Snooker::Training
