// The normal mass inside a potting window and its sum over a game; see expected_pots.h.
#include "training/expected_pots.h"

#include <cmath>

#include "engine/text.h"

namespace Veltrane::Snooker::Training {

float PotChance(float Lower, float Upper, float Sigma) {
    if (!(Upper > Lower)) return 0.0f;
    if (!(Sigma > 0.0f)) return Lower <= 0.0f && Upper >= 0.0f ? 1.0f : 0.0f;
    // Φ(u) − Φ(l) = (erf(u/σ√2) − erf(l/σ√2)) / 2, in double: the tails of a wide window
    // are differences of numbers near 1.
    const double s = static_cast<double>(Sigma) * std::sqrt(2.0);
    return static_cast<float>(0.5 * (std::erf(Upper / s) - std::erf(Lower / s)));
}

GamePots ExpectedPots(const std::vector<const ShotRecord*>& shots, float Sigma) {
    GamePots g;
    double sum = 0.0;
    for (const ShotRecord* r : shots) {
        ++g.Attempts;
        g.Potted += r->Potted ? 1 : 0;
        if (!r->HasWindow) {
            ++g.WithoutWindow;
            continue;
        }
        sum += PotChance(r->WindowLower, r->WindowUpper, Sigma);
    }
    g.Expected = static_cast<float>(sum);
    return g;
}

std::string ExpectedPotsText(const GamePots& pots) {
    return "expected pots " + engine::FloatToFixed(pots.Expected, 1) + ", potted " +
           std::to_string(pots.Potted);
}

} // namespace Veltrane::Snooker::Training
